#pragma once

#include <QAccessible>

namespace quillwork {

// Adds `factory` to Qt's accessibility factories the first time it is called. Qt asks the factory added last first,
// so a factory that answers for one class of ours only stands before Qt's own for that class.
template <QAccessible::InterfaceFactory factory> void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

} // namespace quillwork
