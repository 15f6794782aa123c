/*
 * Drives the query sheet's presenter without widgets: the interactor and the local data manager
 * are the program's own, while the view and the delegate are small recorders. The tests feed names
 * and row trees in by hand, then read back whether saving is enabled, what text the delegate
 * receives, and which fields and users the test store yields. Each presenter comes from make(),
 * which joins the parts before use. The view and the delegate are fixture members, so several
 * presenters in one test report to the same pair.
 */
#include "../ModuleStoreTest.h"

#include "Conversion/Query.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Modules/CreateQuery/CreateQueryInteractor.h"
#include "Modules/CreateQuery/CreateQueryLocalDataManager.h"
#include "Modules/CreateQuery/CreateQueryPresenter.h"
#include "Modules/CreateQuery/CreateQueryPresenterDelegate.h"

#include <QObject>

using namespace Qt::StringLiterals;

namespace {

using Row = QueryPredicateRow;
using Type = QueryPredicateRow::CompoundType;
using Op = QueryProperty::Operator;

// Both kinds of save and the close go into one list, so a test compares their order as well as
// their content, and an unwanted call shows up as an extra entry.
class RecordingQueryDelegate final : public CreateQueryPresenterDelegate
{
public:
    void saveIssueList(const QString &name, const Query &query) override
    {
        calls.append(u"list "_s + name + u": "_s + query.query);
    }
    void saveQuickFilter(const QString &name, const Query &query) override
    {
        calls.append(u"quick filter "_s + name + u": "_s + query.query);
    }
    void createQueryDidClose() override { calls.append(u"close"_s); }

    QStringList calls;
};

class FakeQueryView final : public QObject, public CreateQueryViewControllerProtocol
{
public:
    void setSaveButtonEnabled(bool enabled) override { saveEnabled = enabled; }
    // Empty until the presenter reports a state. An empty optional does not equal false, so the
    // first step of the save test also proves that the view was told.
    std::optional<bool> saveEnabled;
};

} // namespace

class CreateQueryPresenterTest : public ModuleStoreTest
{
protected:
    std::shared_ptr<CreateQueryPresenter> make(CreateQueryPresenter::Mode mode)
    {
        // The view and the delegate are passed by address: they belong to the fixture and outlive
        // the presenters, which the tests hold only as locals or temporaries.
        auto presenter = std::make_shared<CreateQueryPresenter>(mode);
        auto interactor = std::make_shared<CreateQueryInteractor>();
        interactor->setLocalDataManager(std::make_shared<CreateQueryLocalDataManager>());
        presenter->setInteractor(interactor);
        presenter->setViewController(&view, &view);
        presenter->setDelegate(&delegate);
        return presenter;
    }

    const Row status = Row::simple(u"·status·"_s, Op::notEqualTo, u"Done"_s);
    const Row assignee = Row::simple(u"·assignee·"_s, Op::equalTo, u"Me"_s);
    RecordingQueryDelegate delegate;
    FakeQueryView view;
};

TEST_F(CreateQueryPresenterTest, SaveIsEnabledWithANameAndAConditionAmongTwoRows)
{
    auto presenter = make(CreateQueryPresenter::Mode::issueList);
    EXPECT_EQ(presenter->predicateNumberOfRows(), 1);
    struct Step
    {
        const char *name;
        // An absent name or root leaves that input as the earlier steps set it, so the steps
        // depend on their order.
        std::optional<QString> filterName;
        std::optional<Row> root;
        bool enabled;
    };
    const Step steps[] = {
        {"a name, nothing reported yet", u"Mine"_s, std::nullopt, false},
        {"a condition", std::nullopt, Row::compound(Type::andType, {status}), true},
        {"no name", u""_s, std::nullopt, false},
        {"blanks are a name", u"  "_s, std::nullopt, true},
        {"only the first row", std::nullopt, Row::compound(Type::andType), false},
        {"only an empty group", std::nullopt, Row::compound(Type::andType, {Row::compound(Type::orType)}), false},
        {"a condition in a group", std::nullopt,
            Row::compound(Type::andType, {Row::compound(Type::orType, {status, assignee})}), true},
    };
    // The status condition from the second step still holds during both name steps: an empty name
    // turns saving off, two blanks turn it on again. From then on only the root changes.
    for (const Step &step : steps) {
        if (step.filterName)
            presenter->updateFilterName(*step.filterName);
        if (step.root)
            presenter->predicateDidChange(*step.root);
        EXPECT_EQ(presenter->isSaveEnabled(), step.enabled) << step.name;
        EXPECT_EQ(view.saveEnabled, step.enabled) << step.name;
    }
    // Groups count as rows too: the outer one, the inner one, status and assignee make 4.
    EXPECT_EQ(presenter->predicateNumberOfRows(), 4);
}

TEST_F(CreateQueryPresenterTest, SavingHandsTheRowsStoredTextToTheDelegateByMode)
{
    // The outer group is written without parentheses, the inner one with them even around a single
    // condition.
    const Row root = Row::compound(Type::orType, {assignee, Row::compound(Type::andType, {status})});
    make(CreateQueryPresenter::Mode::issueList)->save(u"My list"_s, root);
    make(CreateQueryPresenter::Mode::quickFilter)->save(u"Mine"_s, Row::compound(Type::andType, {assignee}));
    // Without a condition nothing may reach the delegate: the expected calls go straight from
    // "Mine" to "close".
    make(CreateQueryPresenter::Mode::quickFilter)->save(u"Nothing"_s, Row::compound(Type::andType));
    make(CreateQueryPresenter::Mode::quickFilter)->cancel();
    EXPECT_EQ(delegate.calls,
        (QStringList{u"list My list: \"·assignee·\" == \"Me\" OR (\"·status·\" != \"Done\")"_s,
            u"quick filter Mine: \"·assignee·\" == \"Me\""_s, u"close"_s}));
    EXPECT_FALSE(make(CreateQueryPresenter::Mode::issueList)->hasUnsavedChanges());
}

TEST_F(CreateQueryPresenterTest, TheFieldsOfferTheStoresValuesWithoutTheLinkDirections)
{
    User *ann = User::insertNew(main());
    ann->setName(u"ann"_s);
    ann->setDisplayName(u"Ann"_s);
    // Shares the name "ann" with the first user but not the display name, so the assignee values
    // below show which of the two was kept.
    User *annAgain = User::insertNew(main());
    annAgain->setName(u"ann"_s);
    annAgain->setDisplayName(u"Ann (old)"_s);
    Sprint::create(4, main())->setName(u"Sprint 4"_s);
    auto presenter = make(CreateQueryPresenter::Mode::issueList);
    ASSERT_TRUE(presenter->users());
    EXPECT_EQ(*presenter->users(), QList<User *>{ann});

    const QList<QueryProperty> fields = presenter->properties();
    EXPECT_EQ(fields.size(), QueryProperty::caseCount - 4);
    QStringList keys;
    for (const QueryProperty &field : fields) {
        keys.append(field.key());
        if (field.propertyCase() == QueryProperty::Case::assigneeUserPicker) {
            EXPECT_EQ(field.values(), QStringList{u"Ann"_s});
        }
        if (field.propertyCase() == QueryProperty::Case::sprint) {
            EXPECT_EQ(field.values(), QStringList{u"Sprint 4"_s});
        }
    }
    for (const char16_t *direction : {u"issueLinkInward", u"issueLinkOutward", u"issueLinkTypeInward", u"issueLinkTypeOutward"})
        EXPECT_FALSE(keys.contains(u"·"_s + QString::fromUtf16(direction) + u"·"_s));
    EXPECT_TRUE(keys.contains(u"·issueLink·"_s));
    // removeDuplicates() returns how many entries it dropped, so 0 means that no key was offered
    // twice. It can alter the list, so it runs after the lookups.
    EXPECT_EQ(keys.removeDuplicates(), 0);
}
