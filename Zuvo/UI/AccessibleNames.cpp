#include "UI/AccessibleNames.h"

#include "Support/DataKitStrings.h"

#include <QAction>
#include <QLineEdit>

namespace AccessibleNames {

QString labelWords(const QString &labelText, bool *required)
{
    QString words = labelText.trimmed();
    if (words.endsWith(u':'))
        words.chop(1);
    const bool marked = words.endsWith(u'*');
    if (marked)
        words.chop(1);
    if (required)
        *required = marked;
    return words.trimmed();
}

QString requiredText()
{
    //% "required"
    return DataKitStrings::localized(QT_TRID_NOOP("AccessibleNames_required"), "required");
}

void nameClearButton(QLineEdit *field, const QString &name)
{
    if (!field)
        return;
    // The button shows the action Qt names so, a child of the field, and takes its text.
    if (auto *clear
        = field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"), Qt::FindDirectChildrenOnly))
        clear->setText(name);
}

} // namespace AccessibleNames
