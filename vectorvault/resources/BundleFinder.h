#pragma once

#include <QString>

namespace vectorvault {

// The vector library's resource bundle: the folder "Vectorvault_Vectorvault.bundle" beside the program, holding the
// vocabulary and model files.
class BundleFinder final {
public:
    // The bundle's path, looked up once on first use (also when several threads ask at once) and kept for the
    // process's life. Candidates, in order: the program's folder, the folder of the binary holding this library,
    // the folder of the running executable. Without a bundle the process stops with "unable to find bundle named
    // Vectorvault_Vectorvault".
    static const QString& resourceBundle();
    // The path of a resource in the bundle, by name and extension ("bert_tokenizer_vocab", "txt"); empty when the
    // bundle holds no such file.
    static QString resource(const QString& name, const QString& extension);
};

} // namespace vectorvault
