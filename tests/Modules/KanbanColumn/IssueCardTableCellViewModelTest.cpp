/*
 * Checks what an issue card says before anything is painted: its chips and their line breaks,
 * texts, icon addresses, colours and accessible texts. A test links an issue to its epic, labels,
 * status or assignee in the store's context, hands it to a view model with switches for epics,
 * labels, due date and priority, and reads the answers. Chips are addressed by their index in
 * collectionViewItems(), which startsNewLine() and colorScheme() share. Tests whose result depends
 * on a relative date pass a fixed day. The epic colour table is checked by itself, without a
 * store.
 */
#include "BoardTestStore.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "Services/RelativeDateFormatter.h"

#include <QList>

namespace {

using Kind = IssueCardCollectionViewItem::Kind;

class IssueCardTableCellViewModelTest : public BoardViews::StoreTest
{
protected:
    // An issue with an epic, a due date and the labels beta, Alpha and alpha.
    Issue *fullIssue()
    {
        Issue *made = issue(1, QStringLiteral("ABC-12"));
        made->setEpic(epic(QStringLiteral("Payments"), QStringLiteral("ghx-label-2")));
        made->setDueDate(QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
        // Added out of order, so the expected Alpha, alpha, beta shows that the view model sorts.
        for (const char *name : { "beta", "Alpha", "alpha" })
            made->addToLabels(label(QString::fromLatin1(name)));
        return made;
    }

    static QList<Kind> kinds(const IssueCardTableCellViewModel &model)
    {
        QList<Kind> result;
        for (const auto &item : model.collectionViewItems())
            result.append(item.kind);
        return result;
    }
    // One flag for each chip, in the order of collectionViewItems(), so a case can list the
    // expected breaks beside its chips.
    static QList<bool> lineStarts(const IssueCardTableCellViewModel &model)
    {
        QList<bool> result;
        for (int i = 0; i < model.collectionViewItems().size(); ++i)
            result.append(model.startsNewLine(i));
        return result;
    }
};

TEST_F(IssueCardTableCellViewModelTest, ChipsComeInOrderAndFollowTheSettings)
{
    Issue *full = fullIssue();
    const QDate today(2024, 5, 1);
    // The expected text is made by the formatter for the same day the model gets, so the test does
    // not depend on how the date is worded.
    const QString due = RelativeDateFormatter::relativeDate().stringFrom(full->dueDate(), today);
    const struct
    {
        const char *name;
        bool epics, labels, dueDate;
        QList<IssueCardCollectionViewItem> items;
        // The first label starts a line only if another kind of chip stands before it: at index 2
        // after epic and due date, at index 1 after the due date alone, and not at all when labels
        // come first.
        QList<bool> newLines;
    } cases[] = {
        { "all on", true, true, true,
            { { Kind::epic, QStringLiteral("Payments") }, { Kind::dueDate, due },
                { Kind::label, QStringLiteral("Alpha") }, { Kind::label, QStringLiteral("alpha") },
                { Kind::label, QStringLiteral("beta") } },
            { false, false, true, false, false } },
        { "labels only", false, true, false,
            { { Kind::label, QStringLiteral("Alpha") }, { Kind::label, QStringLiteral("alpha") },
                { Kind::label, QStringLiteral("beta") } },
            { false, false, false } },
        { "due date and labels", false, true, true,
            { { Kind::dueDate, due }, { Kind::label, QStringLiteral("Alpha") },
                { Kind::label, QStringLiteral("alpha") }, { Kind::label, QStringLiteral("beta") } },
            { false, true, false, false } },
        { "epic and due date", true, false, true,
            { { Kind::epic, QStringLiteral("Payments") }, { Kind::dueDate, due } }, { false, false } },
        { "all off", false, false, false, {}, {} },
    };
    for (const auto &c : cases) {
        IssueCardTableCellViewModel model(full, c.epics, c.labels, c.dueDate, true, today);
        EXPECT_EQ(model.collectionViewItems(), c.items) << c.name;
        EXPECT_EQ(lineStarts(model), c.newLines) << c.name;
        // The issue has an epic, labels and a due date, so the switches alone decide which chips
        // exist.
        EXPECT_EQ(model.hasEpicChip(), c.epics) << c.name;
        EXPECT_EQ(model.hasLabelChip(), c.labels) << c.name;
        EXPECT_EQ(model.hasDueDateChip(), c.dueDate) << c.name;
    }
    // The rows of lists only wrap when a line is full.
    IssueTableCellViewModel row(full, true, true, true, true, today);
    EXPECT_EQ(lineStarts(row), (QList<bool> { false, false, false, false, false }));
}

TEST_F(IssueCardTableCellViewModelTest, AnIssueWithoutEpicLabelsOrDueDateHasNoChips)
{
    IssueCardTableCellViewModel plain(issue(2, QStringLiteral("ABC-2")), true, true, true, true);
    EXPECT_TRUE(plain.collectionViewItems().isEmpty());
    EXPECT_FALSE(plain.hasEpicChip() || plain.hasLabelChip() || plain.hasDueDateChip());

    // A chip needs a name to show: an epic or label that is linked but has none is left out.
    Issue *unnamed = issue(3, QStringLiteral("ABC-3"));
    unnamed->setEpic(Epic::insertNew(context())); // an epic without a name
    unnamed->addToLabels(Label::insertNew(context()));
    EXPECT_TRUE(IssueCardTableCellViewModel(unnamed, true, true, true, true).collectionViewItems().isEmpty());

    // A null issue is a valid input: the model then has no chips, empty texts and no addresses,
    // and does not count as done.
    IssueCardTableCellViewModel none(nullptr, true, true, true, true);
    EXPECT_TRUE(none.collectionViewItems().isEmpty());
    EXPECT_EQ(none.keyText(), QString());
    EXPECT_EQ(none.statusName(), QString());
    EXPECT_FALSE(none.isDone());
    EXPECT_FALSE(none.assigneeAvatarURL() || none.issueTypeIconURL() || none.priorityIconURL());
}

TEST_F(IssueCardTableCellViewModelTest, KeyTextStatusAndDone)
{
    Issue *subtask = issue(12, QStringLiteral("ABC-12"));
    Issue *parent = issue(7, QStringLiteral("ABC-7"));
    // With a parent the text is both keys joined by an arrow; a parent without a key adds neither
    // the arrow nor a key.
    subtask->setParent(parent);
    EXPECT_EQ(IssueCardTableCellViewModel(subtask, true, true, true, true).keyText(),
        QStringLiteral("ABC-12 \u2192 ABC-7"));
    parent->setKey(QString());
    EXPECT_EQ(
        IssueCardTableCellViewModel(subtask, true, true, true, true).keyText(), QStringLiteral("ABC-12"));

    // The category's key alone decides, and its case matters: the status is called In Progress in
    // each round, and Done with a capital does not count. The null entry becomes a null string,
    // for which status() makes no category.
    const struct
    {
        const char *categoryKey;
        bool done;
    } categories[] = { { "done", true }, { "Done", false }, { "indeterminate", false }, { nullptr, false } };
    for (const auto &c : categories) {
        Issue *one = issue(20, QStringLiteral("ABC-20"));
        one->setStatus(status(5, QStringLiteral("In Progress"),
            c.categoryKey ? QString::fromLatin1(c.categoryKey) : QString()));
        IssueCardTableCellViewModel model(one, true, true, true, true);
        EXPECT_EQ(model.isDone(), c.done) << (c.categoryKey ? c.categoryKey : "no category");
        EXPECT_EQ(model.statusName(), QStringLiteral("In Progress"));
    }
}

TEST_F(IssueCardTableCellViewModelTest, IconAndAvatarAddressesAskForPNGs)
{
    Issue *one = issue(1, QStringLiteral("ABC-1"));
    IssueType *type = IssueType::insertNew(context());
    Priority *priority = Priority::insertNew(context());
    User *assignee = User::insertNew(context());
    one->setIssueType(type);
    one->setPriority(priority);
    one->setAssignee(assignee);

    // For the first address both kinds ask for a PNG, but only the icons add a size. In the
    // second, d=mm is kept, FORMAT=svg gives way to format=png despite its capitals, and no size
    // is added. Text that is no usable address gives no address at all.
    const struct
    {
        const char *address;
        const char *icon; // issue type and priority; null: none
        const char *avatar; // null: none
    } cases[] = {
        { "https://site.test/images/bug.svg", "https://site.test/images/bug.svg?size=xxxlarge&format=png",
            "https://site.test/images/bug.svg?format=png" },
        { "https://www.gravatar.com/avatar/ab?d=mm&FORMAT=svg",
            "https://www.gravatar.com/avatar/ab?d=mm&format=png",
            "https://www.gravatar.com/avatar/ab?d=mm&format=png" },
        { "not an address", nullptr, nullptr },
        { "", nullptr, nullptr },
    };
    for (const auto &c : cases) {
        const QString address = QString::fromLatin1(c.address);
        type->setIconUrl(address);
        priority->setIconUrl(address);
        assignee->setAvatarUrl(address);
        IssueCardTableCellViewModel model(one, true, true, true, true);
        // Turns a missing address into a word, so that both outcomes compare as strings; with full
        // encoding the escapes in the query are compared too.
        const auto text = [](const std::optional<QUrl> &url) {
            return url ? url->toString(QUrl::FullyEncoded) : QStringLiteral("none");
        };
        const QString icon = c.icon ? QString::fromLatin1(c.icon) : QStringLiteral("none");
        EXPECT_EQ(text(model.issueTypeIconURL()), icon) << c.address;
        EXPECT_EQ(text(model.priorityIconURL()), icon) << c.address;
        EXPECT_EQ(text(model.assigneeAvatarURL()),
            c.avatar ? QString::fromLatin1(c.avatar) : QStringLiteral("none"))
            << c.address;
    }
    one->setAssignee(nullptr);
    EXPECT_FALSE(IssueCardTableCellViewModel(one, true, true, true, true).assigneeAvatarURL());
}

TEST_F(IssueCardTableCellViewModelTest, ChipColourSchemes)
{
    Issue *full = fullIssue();
    IssueCardTableCellViewModel model(full, true, true, true, true);
    // Index 0 is the epic, 1 the due date and 2 the first label, as fullIssue() has them all and
    // the switches are on. The epic's key ghx-label-2 gives dark text on yellow.
    const EpicAndLabelColorScheme epicScheme = model.colorScheme(0);
    EXPECT_EQ(epicScheme.textColor, EpicAndLabelColor::fixed(0.09, 0.17, 0.30));
    EXPECT_EQ(epicScheme.backgroundColor, EpicAndLabelColor::fixed(1.00, 0.77, 0.00));
    // An epic chip keeps its colours on a selected card, unlike a label, whose text turns white.
    EXPECT_EQ(epicScheme.selectedTextColor, epicScheme.textColor);
    EXPECT_EQ(epicScheme.selectedBackgroundColor, epicScheme.backgroundColor);
    EXPECT_EQ(epicScheme.borderColor, EpicAndLabelColor::clear());
    EXPECT_EQ(epicScheme.cornerRadius, 3);

    const EpicAndLabelColorScheme dueScheme = model.colorScheme(1);
    EXPECT_EQ(
        dueScheme.textColor, EpicAndLabelColor::fixed(*HexColor::fromHexString(QStringLiteral("354052"))));
    EXPECT_EQ(dueScheme.backgroundColor,
        EpicAndLabelColor::fixed(*HexColor::fromHexString(QStringLiteral("EEEFF4"))));
    EXPECT_EQ(dueScheme.selectedBorderColor, EpicAndLabelColor::clear());

    const EpicAndLabelColorScheme labelScheme = model.colorScheme(2);
    EXPECT_EQ(labelScheme, EpicAndLabelColorScheme::labelScheme());
    EXPECT_EQ(labelScheme.textColor, EpicAndLabelColor::textPrimary());
    EXPECT_EQ(labelScheme.selectedTextColor, EpicAndLabelColor::white());
    EXPECT_EQ(labelScheme.backgroundColor, EpicAndLabelColor::clear());
    // Half of a chip's height of 19, which makes the ends of a label round; an epic chip has a
    // radius of 3.
    EXPECT_EQ(labelScheme.cornerRadius, 9.5);

    // An epic without colour key paints neither text nor fill colour; an issue that lost
    // its epic gives the chip the label scheme.
    full->epic()->setColor(QString());
    // The same model answers with the new state, so it must read the epic on each call instead of
    // keeping the colours it gave before.
    EXPECT_EQ(model.colorScheme(0).textColor, std::nullopt);
    EXPECT_EQ(model.colorScheme(0).backgroundColor, std::nullopt);
    full->setEpic(nullptr);
    EXPECT_EQ(model.colorScheme(0), EpicAndLabelColorScheme::labelScheme());
}

// Both spellings of a key, ghx-label-7 and color_7 for instance, must give the same pair of text
// and background. The table checks the exact colours of some numbers; the loop after it covers the
// backgrounds of 1 to 14 in the first spelling.
TEST(EpicAndLabelColor, FourteenEpicColoursInTwoSynonymousSeries)
{
    const struct
    {
        int number;
        EpicAndLabelColor text, background;
    } table[] = {
        { 1, EpicAndLabelColor::fixed(1, 1, 1), EpicAndLabelColor::fixed(0.26, 0.32, 0.43) },
        { 4, EpicAndLabelColor::white(), EpicAndLabelColor::fixed(0.30, 0.60, 1.00) },
        { 7, EpicAndLabelColor::fixed(0.25, 0.20, 0.58), EpicAndLabelColor::fixed(0.75, 0.71, 0.95) },
        { 10, EpicAndLabelColor::fixed(0.00, 0.29, 0.69), EpicAndLabelColor::fixed(0.70, 0.83, 1.00) },
        { 13, EpicAndLabelColor::fixed(0.09, 0.17, 0.25), EpicAndLabelColor::fixed(0.34, 0.85, 0.64) },
        { 14, EpicAndLabelColor::fixed(0.09, 0.17, 0.30), EpicAndLabelColor::fixed(1.00, 0.56, 0.45) },
    };
    for (const auto &row : table) {
        for (const QString &key :
            { QStringLiteral("ghx-label-%1").arg(row.number), QStringLiteral("color_%1").arg(row.number) }) {
            EXPECT_EQ(EpicAndLabelColor::epicTextColor(key), row.text) << qPrintable(key);
            EXPECT_EQ(EpicAndLabelColor::epicBackgroundColor(key), row.background) << qPrintable(key);
        }
    }
    // Fourteen distinct backgrounds.
    QList<EpicAndLabelColor> backgrounds;
    for (int n = 1; n <= 14; ++n) {
        const EpicAndLabelColor background
            = EpicAndLabelColor::epicBackgroundColor(QStringLiteral("ghx-label-%1").arg(n));
        // Unknown keys fall back to black, so two numbers without a colour of their own would also
        // fail here as equal.
        EXPECT_FALSE(backgrounds.contains(background)) << n;
        backgrounds.append(background);
    }
    // Keys must match exactly: 15 and 0 are out of range, and capitals, a leading zero or a
    // trailing space are not forgiven. The fallback is white text on black.
    for (const char *key : { "ghx-label-15", "GHX-LABEL-1", "ghx-label-0", "color_01", "ghx-label-1 ", "" }) {
        EXPECT_EQ(EpicAndLabelColor::epicTextColor(QString::fromLatin1(key)), EpicAndLabelColor::white())
            << key;
        EXPECT_EQ(
            EpicAndLabelColor::epicBackgroundColor(QString::fromLatin1(key)), EpicAndLabelColor::black())
            << key;
    }
}

} // namespace

TEST_F(IssueCardTableCellViewModelTest, AccessibleTextsTellWhatTheCardShows)
{
    Issue *full = fullIssue();
    full->setSummary(QStringLiteral("Pay by card"));
    IssueType *type = IssueType::insertNew(context());
    type->setName(QStringLiteral("Story"));
    Priority *priority = Priority::insertNew(context());
    priority->setName(QStringLiteral("High"));
    User *assignee = User::insertNew(context());
    assignee->setDisplayName(QStringLiteral("Mira Okafor"));
    full->setIssueType(type);
    full->setPriority(priority);
    full->setStatus(status(3, QStringLiteral("In Progress")));
    full->setAssignee(assignee);
    full->setIsFlagged(true);
    full->setParent(issue(7, QStringLiteral("ABC-7")));
    // The day before the due date of 17 May, so the date reads Tomorrow.
    const QDate today(2024, 5, 16);

    // The parts come in a fixed order, separated by commas. Epic, due date, labels and priority
    // follow their switches; type, parent, status, assignee and flag are told in both cases, as no
    // switch covers them.
    const struct
    {
        const char *name;
        bool epics, labels, dueDate, priority;
        const char *description;
    } cases[] = {
        { "everything shown", true, true, true, true,
            "Story, parent ABC-7, priority High, In Progress, assigned to Mira Okafor, flagged, epic Payments, "
            "due Tomorrow, label Alpha, label alpha, label beta" },
        // What the settings keep off the card is not told either.
        { "nothing optional shown", false, false, false, false,
            "Story, parent ABC-7, In Progress, assigned to Mira Okafor, flagged" },
    };
    for (const auto &c : cases) {
        IssueCardTableCellViewModel model(full, c.epics, c.labels, c.dueDate, c.priority, today);
        // The name takes the issue's own key and not keyText(), which would add the parent here.
        EXPECT_EQ(model.accessibleName(), QStringLiteral("ABC-12, Pay by card")) << c.name;
        EXPECT_EQ(model.accessibleDescription(), QString::fromUtf8(c.description)) << c.name;
    }

    // A bare issue: its key alone, and nothing to describe.
    Issue *bare = issue(2, QStringLiteral("ABC-2"), QString());
    IssueCardTableCellViewModel model(bare, true, true, true, true, today);
    // A missing summary must not leave the comma of the full name behind.
    EXPECT_EQ(model.accessibleName(), QStringLiteral("ABC-2"));
    EXPECT_EQ(model.accessibleDescription(), QString());
}
