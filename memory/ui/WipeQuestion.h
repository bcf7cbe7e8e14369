#pragma once

class QMessageBox;
class QWidget;

namespace vectorvault {
class SimilarityIndex;
}

namespace quillwork {

// The question every window asks before it wipes the memory: how many chunks and how much space go, and that a
// wipe cannot be undone. Cancel is the default button, so Return never wipes; the wipe button has the destructive
// role and is named "confirmWipeButton". The caller shows it (open or exec) and owns it.
QMessageBox* makeWipeQuestion(const vectorvault::SimilarityIndex& memory, QWidget* parent);

} // namespace quillwork
