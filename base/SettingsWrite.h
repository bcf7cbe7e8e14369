#pragma once

#include <QString>

class QSettings;

namespace quillwork {

// Writes the settings' changes to their file now. A change that cannot be written (the file a folder, a folder the
// user cannot write, a full disk) still reads back until the program ends and is lost then: the log says so,
// naming the file and `key`, the setting that changed.
void writeSettingsNow(QSettings& settings, const QString& key);

} // namespace quillwork
