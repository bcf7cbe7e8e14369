#include "services/platform/linux/PrimarySelectionState.h"

namespace quillwork {

bool PrimarySelectionState::confirmsSelectionOf(quint32 window, quint32 clientBits) const
{
    if (!watching || !ownerSetWhileWatching || owner == 0 || window == 0) {
        return false;
    }
    // The X server gives each client's windows the same high bits.
    if ((owner & clientBits) != (window & clientBits)) {
        return false;
    }
    // The shortcut's own key is the one press allowed: the application never saw it.
    return buttonPressesSinceSet == 0 && keyPressesSinceSet <= 1;
}

bool PrimarySelectionState::unchangedSince(const PrimarySelectionState& earlier) const
{
    return watching && earlier.watching && presses == earlier.presses && ownerChanges == earlier.ownerChanges;
}

void PrimarySelectionState::ownerSet(quint32 newOwner)
{
    owner = newOwner;
    ++ownerChanges;
    keyPressesSinceSet = 0;
    buttonPressesSinceSet = 0;
    ownerSetWhileWatching = true;
}

void PrimarySelectionState::keyPressed()
{
    ++presses;
    if (keyPressesSinceSet < 1000) {
        ++keyPressesSinceSet;
    }
}

void PrimarySelectionState::buttonPressed()
{
    ++presses;
    if (buttonPressesSinceSet < 1000) {
        ++buttonPressesSinceSet;
    }
}

} // namespace quillwork
