/*
 * Connects the search's widgets with its presenter in both directions. Clicks read the query
 * editor through editorQuery() and go to the presenter as a search or as a list to save; the
 * presenter answers through the protocol methods, which fill the editor, pick the page shown in
 * the results area or raise dialogs. The presenter is held weakly and locked for each use, so a
 * call made without one does nothing or falls back to defaults. An empty query text is the shared
 * sign that there is nothing to search or save.
 */
#include "Modules/Search/Views/SearchViewController.h"

#include "Conversion/QueryProperty.h"
#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "IssueCollections/Views/GroupIssueTableCellView.h"
#include "IssueCollections/Views/IssueOutlineMenu.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Issue.h"
#include "Modules/CreateQuery/QueryPredicateEditorRowTemplate.h"
#include "Modules/CreateQuery/QueryPredicateText.h"
#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"
#include "Modules/Search/SearchPresenter.h"
#include "Modules/Search/Views/SearchView.h"
#include "Operations/JqlText.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"

#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using DataKitStrings::localized;

SearchViewController::SearchViewController(QWidget *parent)
    : IssueOutlineViewController(QStringLiteral("SearchViewController"), parent)
    , m_view(new SearchView(this, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view->searchButton(), &QPushButton::clicked, this, &SearchViewController::searchAction);
    // The menu is built at the press, so its item is enabled or disabled by the query of that
    // moment. popup() returns at once and places the menu under the button's lower left corner.
    connect(m_view->menuButton(), &QToolButton::clicked, this, [this] {
        QMenu *menu = makeSaveAsListMenu();
        QToolButton *button = m_view->menuButton();
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    connect(m_view->disclosurePredicateEditorButton(), &QToolButton::clicked, this,
        &SearchViewController::disclosePredicateEditorAction);
    connect(m_view->addCompoundButton(), &QPushButton::clicked, this,
        [this] { m_view->predicateEditor()->addCompoundRow(0); });
    connect(m_view->predicateEditor(), &QueryPredicateEditor::predicateDidChange, this,
        &SearchViewController::predicateDidChange);
}

SearchViewController::~SearchViewController()
{
    // The rows' model is the presenter's; the outline lets go of it first.
    outlineView()->setOutlineModel(nullptr);
    traceDeinit("SearchViewController");
}

IssueOutlineView *SearchViewController::outlineView() const
{
    return m_view->outlineView();
}

std::shared_ptr<IssueOutlinePresenter> SearchViewController::outlinePresenter() const
{
    return m_presenter.lock();
}

// MARK: - The query area

QString SearchViewController::editorQuery() const
{
    const QueryPredicateRow root = m_view->predicateEditor()->predicate();
    return root.hasCondition() ? QueryPredicateText::serialize(root) : QString();
}

void SearchViewController::searchAction()
{
    const QString query = editorQuery();
    if (const auto presenter = m_presenter.lock(); presenter && !query.isEmpty())
        presenter->search(std::optional<QString>(query));
}

void SearchViewController::createNewListFromSearch()
{
    // The query is read before the dialog opens and travels by value, so the list is saved with
    // the conditions the user asked to keep.
    const QString query = editorQuery();
    const auto presenter = m_presenter.lock();
    if (!presenter || query.isEmpty())
        return;
    // Its name is asked for: two lists kept from searches are not both "Search".
    auto *ask = new QInputDialog(window());
    ask->setObjectName(QStringLiteral("SearchView.listNameDialog"));
    // open() below returns before the user has answered, so the dialog lives on the heap and
    // deletes itself when it closes.
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setWindowModality(Qt::WindowModal);
    //% "Create List from Search"
    ask->setWindowTitle(localized(QT_TRID_NOOP("SearchViewController_create_list_from_search"), "Create List from Search"));
    //% "Name of the new list:"
    ask->setLabelText(localized(QT_TRID_NOOP("SearchViewController_list_name"), "Name of the new list:"));
    ask->setTextValue(presenter->suggestedListName());
    // Wide enough for its title and a name of some words.
    ask->setMinimumWidth(ask->fontMetrics().averageCharWidth() * 50);
    //% "Create List"
    ask->setOkButtonText(localized(QT_TRID_NOOP("SearchViewController_create_list"), "Create List"));
    const std::weak_ptr<SearchPresenter> later = m_presenter;
    // textValueSelected comes only when the dialog is accepted; cancelling saves nothing. A name
    // such as "  Bugs " is saved as "Bugs", and one of spaces alone is ignored.
    connect(ask, &QInputDialog::textValueSelected, this, [later, query](const QString &name) {
        const auto shown = later.lock();
        if (shown && !name.trimmed().isEmpty())
            shown->saveAsList(query, name.trimmed());
    });
    ask->open();
}

QMenu *SearchViewController::makeSaveAsListMenu()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    //% "Create List from Search"
    QAction *item = menu->addAction(
        localized(QT_TRID_NOOP("SearchViewController_create_list_from_search"), "Create List from Search"));
    item->setObjectName(QStringLiteral("SearchView.saveAsListMenuItem"));
    // The same emptiness test as in createNewListFromSearch(), so an item that can be chosen has a
    // query to save.
    item->setEnabled(!editorQuery().isEmpty());
    connect(item, &QAction::triggered, this, &SearchViewController::createNewListFromSearch);
    return menu;
}

void SearchViewController::disclosePredicateEditorAction()
{
    // A checkable button toggles before it emits clicked, so isChecked() is already the wanted
    // state.
    m_view->setPredicateEditorShown(m_view->disclosurePredicateEditorButton()->isChecked());
}

void SearchViewController::predicateDidChange()
{
    // The editor never stays without its first row.
    QueryPredicateEditor *editor = m_view->predicateEditor();
    if (editor->numberOfRows() == 0)
        editor->addCompoundRow(0);
}

// Fills the editor from a plain text without starting a search. With all properties present, a
// text that is an issue key gives three rows, key, description and summary, joined by "or"; other
// text gives the last two.
void SearchViewController::showSearchText(const QString &text)
{
    const auto presenter = m_presenter.lock();
    const QList<QueryProperty> properties = presenter ? presenter->queryProperties() : QueryProperty::allCases();
    // The key, the description and the summary first, each holding the text; the key only
    // for a text of the key's form, as the text search asks for it.
    using Case = QueryProperty::Case;
    QList<Case> defaults = { Case::description, Case::summary };
    if (JqlText::isIssueKey(text.trimmed()))
        defaults.prepend(Case::issueKey);
    QList<QueryPredicateEditorRowTemplate> templates;
    QList<QueryPredicateRow> rows;
    // The wanted cases form the outer loop so that templates and rows come in the order of
    // defaults, whatever order the properties have.
    for (Case wanted : std::as_const(defaults)) {
        for (const QueryProperty &property : properties) {
            if (property.propertyCase() != wanted)
                continue;
            templates.append(QueryPredicateEditorRowTemplate::make(property, text));
            // value(0) takes the property's first operator and yields a default one for an empty
            // list instead of reading past its end.
            rows.append(QueryPredicateRow::simple(property.key(), property.operators().value(0), text));
        }
    }
    // The remaining properties get templates without the text and no row, so they are offered to
    // the editor but take no part in the first query.
    for (const QueryProperty &property : properties)
        if (!defaults.contains(property.propertyCase()))
            templates.append(QueryPredicateEditorRowTemplate::make(property));
    QueryPredicateEditor *editor = m_view->predicateEditor();
    // The templates go in before the predicate built from the same properties. If the editor
    // refuses that predicate, it gets an "or" group without rows.
    editor->setRowTemplates(templates);
    if (!editor->setPredicate(QueryPredicateRow::compound(QueryPredicateRow::CompoundType::orType, rows)))
        editor->setPredicate(QueryPredicateRow::compound(QueryPredicateRow::CompoundType::orType));
}

// MARK: - SearchViewControllerProtocol

void SearchViewController::bind(IssueOutlineModel *model)
{
    bindOutline(model);
}

void SearchViewController::setLoading(SearchResultsState state, const QString &message)
{
    switch (state) {
    case SearchResultsState::empty:
        //% "No issue holds this text."
        m_view->showText(localized(QT_TRID_NOOP("SearchView_empty"), "No issue holds this text."));
        break;
    case SearchResultsState::loading:
        m_view->showProgress();
        break;
    case SearchResultsState::results:
        m_view->showResults();
        break;
    case SearchResultsState::failed:
        //% "The search did not reach the site: %1"
        m_view->showText(localized(QT_TRID_NOOP("SearchView_failed"), "The search did not reach the site: %1").arg(message));
        break;
    }
}

void SearchViewController::reloadResults()
{
    // Display option changes come here too, where the items stay the same and only their drawing
    // differs, so the visible area is also told to repaint.
    outlineView()->reload(nullptr, nullptr);
    outlineView()->viewport()->update();
}

void SearchViewController::focusResults()
{
    if (window() && window()->isVisible())
        outlineView()->setFocus(Qt::OtherFocusReason);
}

void SearchViewController::showDeleteAlert(const QString &text, const QList<Issue *> &issues)
{
    // The issues are fixed when the question is asked, so a selection changed meanwhile does not
    // alter what is deleted; the weak pointer lets the answer come after the presenter has gone.
    const std::weak_ptr<SearchPresenter> weakPresenter = m_presenter;
    showDeleteIssuesConfirmation(text, [weakPresenter, issues] {
        if (const auto presenter = weakPresenter.lock())
            presenter->deleteIssues(issues);
    });
}

void SearchViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

// MARK: - Context menu

void SearchViewController::menuNeedsUpdate(QMenu *menu)
{
    // The number of items is taken while the menu is filled; the items themselves are read again
    // when delete is chosen.
    IssueOutlineMenu::addDeleteAction(menu, clickedItems().size(), QStringLiteral("SearchViewController.delete"), [this] {
        if (const auto presenter = m_presenter.lock())
            presenter->confirmDelete(clickedItems());
    });
}
