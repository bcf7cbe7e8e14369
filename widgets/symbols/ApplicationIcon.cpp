#include "widgets/symbols/ApplicationIcon.h"

namespace quillwork {

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/icons/quillwork.svg"));
}

} // namespace quillwork
