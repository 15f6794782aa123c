// Buttons titled with the site's texts show an "&" as itself and take no shortcut from it.
#include "IssueDetailTestSupport.h"

#include "Model/Status.h"
#include "Modules/IssueDetail/Views/IssueDetailToolbarTableCellView.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowView.h"
#include "UI/SiteText.h"

#include <QKeySequence>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The title as a button draws it: "&&" is one "&", a lone "&" underlines the next letter.
QString drawnTitle(const QString &text)
{
    QString drawn = text;
    drawn.replace(u"&&"_s, QString(QChar(0x1)));
    drawn.remove(u'&');
    drawn.replace(QChar(0x1), u'&');
    return drawn;
}

using SiteTextInButtonsTest = IssueDetailTest;

} // namespace

TEST_F(SiteTextInButtonsTest, AnAmpersandInAStatusNameShowsAndMakesNoShortcut)
{
    for (const QString &name : { u"R&D review"_s, u"Q&&A"_s, u"Done &"_s, u"In progress"_s }) {
        IssueDetailToolbarTableCellView toolbar;
        toolbar.configure(IssueDetailToolbarTableCellViewModel { name, false, false, false });
        EXPECT_EQ(drawnTitle(toolbar.statusButton()->text()), name);
        EXPECT_TRUE(QKeySequence::mnemonic(toolbar.statusButton()->text()).isEmpty()) << qPrintable(name);

        toDo->setName(name);
        PickStatusWindowView picker;
        picker.addStatusButtons({ toDo });
        ASSERT_EQ(picker.statusButtons().size(), 1);
        EXPECT_EQ(drawnTitle(picker.statusButtons().first()->text()), name);
        EXPECT_TRUE(QKeySequence::mnemonic(picker.statusButtons().first()->text()).isEmpty()) << qPrintable(name);
    }
    EXPECT_EQ(SiteText::title(u"A & B && C"_s), u"A && B &&&& C"_s);
}
