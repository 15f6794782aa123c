/*
 * Connects the query builder's view to its presenter. viewDidLoad sets the texts, gives the editor
 * a row template for each field and adds the first row; after that, edits of the name and the rows
 * go to the presenter, which answers through setSaveButtonEnabled. The presenter is held weakly
 * and locked for each action, so once it is gone these actions do nothing. The window is fitted
 * when the view is shown and again when its rows need a different width.
 */
#include "Modules/CreateQuery/Views/CreateQueryViewController.h"

#include "Modules/CreateQuery/CreateQueryPresenter.h"
#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"
#include "UI/DefaultButton.h"
#include "UI/ExternalLink.h"
#include "UI/SheetSize.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>

CreateQueryViewController::CreateQueryViewController(QObject *parent) : BaseViewController<CreateQueryView>(parent) { }

CreateQueryViewController::~CreateQueryViewController()
{
    traceDeinit("CreateQueryViewController");
}

void CreateQueryViewController::viewDidLoad()
{
    using DataKitStrings::localized;
    CreateQueryView *view = rootView();
    const auto presenter = m_presenter.lock();
    // Starts disabled, to be turned on through setSaveButtonEnabled.
    if (presenter)
        view->saveButton()->setEnabled(false);
    connect(view->filterNameTextField(), &QLineEdit::textChanged, this, [this] { filterNameDidChange(); });
    connect(view->helpButton(), &QToolButton::clicked, this, [this] { openQueryBuilderGuide(); });
    connect(view->addCompoundButton(), &QPushButton::clicked, this, [this] { addCompoundRow(); });
    connect(view->cancelButton(), &QPushButton::clicked, this, [this] { cancel(); });
    connect(view->saveButton(), &QPushButton::clicked, this, [this] { save(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view);
    // Escape works while the focus is in the view or in one of its children, and takes the same
    // path as the cancel button.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { cancel(); });
    DefaultButton::install(view, view->saveButton());
    view->installEventFilter(this);
    connect(view, &CreateQueryView::minimumSizeChanged, this, [this] {
        // A size change before the view is visible is ignored, as the Show event fits the window
        // anyway. viewIfLoaded is asked so that the check does not depend on a loaded view.
        if (viewIfLoaded() && viewIfLoaded()->isVisible())
            fitWindow();
    });

    // The mode picks all three texts together. Without a presenter the quick filter texts are
    // used.
    if (presenter && presenter->mode() == CreateQueryPresenter::Mode::issueList) {
        //% "New List"
        view->titleTextField()->setText(localized(QT_TRID_NOOP("CreateQueryView_newList_title"), "New List"));
        //% "List name:"
        view->filterNameTitleTextField()->setText(
            localized(QT_TRID_NOOP("CreateQueryView_listNameTitleTextField"), "List name:"));
        //% "Create List"
        view->saveButton()->setText(localized(QT_TRID_NOOP("CreateQueryView_save_title_list"), "Create List"));
    } else {
        //% "New Quick Filter"
        view->titleTextField()->setText(
            localized(QT_TRID_NOOP("CreateQueryView_newQuickFilter_title"), "New Quick Filter"));
        //% "Quick filter name:"
        view->filterNameTitleTextField()->setText(
            localized(QT_TRID_NOOP("CreateQueryView_quickFilterNameTitleTextField"), "Quick filter name:"));
        //% "Create Quick Filter"
        view->saveButton()->setText(
            localized(QT_TRID_NOOP("CreateQueryView_save_title_quickfilter"), "Create Quick Filter"));
    }

    QList<QueryPredicateEditorRowTemplate> templates;
    if (presenter) {
        // The editor offers the fields in the order the presenter lists them, with no preset
        // values.
        for (const QueryProperty &property : presenter->properties())
            templates.append(QueryPredicateEditorRowTemplate::make(property));
    }
    QueryPredicateEditor *editor = view->predicateEditor();
    // The templates go in before addRow, so that the first row has fields to offer.
    editor->setRowTemplates(templates);
    editor->addRow();
    // Reported from here on: the save button waits for the user's first change.
    connect(editor, &QueryPredicateEditor::predicateDidChange, this, [this] { predicateDidChange(); });
    view->filterNameTextField()->setFocus(Qt::OtherFocusReason);
}

// Watches the view for being shown, which happens after viewDidLoad. The event is then passed on,
// so the view still handles it as usual.
bool CreateQueryViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == viewIfLoaded()) {
        fitWindow();
        // The name is what the user types first; the view came into its sheet after it was made.
        rootView()->filterNameTextField()->setFocus(Qt::OtherFocusReason);
    }
    return BaseViewController<CreateQueryView>::eventFilter(watched, event);
}

// Shared by the first showing and later width changes, so both keep to the same least and greatest
// window size.
void CreateQueryViewController::fitWindow()
{
    SheetSize::fit(rootView(), minimumWindowSize, maximumWindowSize);
}

void CreateQueryViewController::setSaveButtonEnabled(bool enabled)
{
    if (CreateQueryView *view = rootView())
        view->saveButton()->setEnabled(enabled);
}

// Hands the presenter the whole tree of rows after a change. When no row is left, one is put back
// and this call tells the presenter nothing, so it is not given an empty editor's predicate from
// here.
void CreateQueryViewController::predicateDidChange()
{
    QueryPredicateEditor *editor = rootView()->predicateEditor();
    // The first row goes only with every other; a compound row comes back in its place.
    if (editor->numberOfRows() == 0) {
        editor->addCompoundRow();
        return;
    }
    if (const auto presenter = m_presenter.lock())
        presenter->predicateDidChange(editor->predicate());
}

void CreateQueryViewController::addCompoundRow()
{
    QueryPredicateEditor *editor = rootView()->predicateEditor();
    editor->addCompoundRow(0);
}

void CreateQueryViewController::cancel()
{
    if (const auto presenter = m_presenter.lock())
        presenter->cancel();
}

// Reads the name and the rows at the moment of saving instead of keeping copies. The button's
// state is the permission to save: while it is disabled, nothing reaches the presenter.
void CreateQueryViewController::save()
{
    const auto presenter = m_presenter.lock();
    if (!presenter || !rootView()->saveButton()->isEnabled())
        return;
    presenter->save(rootView()->filterNameTextField()->text(), rootView()->predicateEditor()->predicate());
}

// Runs on each change of the text, so the presenter has the current name while the user is still
// typing.
void CreateQueryViewController::filterNameDidChange()
{
    if (const auto presenter = m_presenter.lock())
        presenter->updateFilterName(rootView()->filterNameTextField()->text());
}

void CreateQueryViewController::openQueryBuilderGuide()
{
    const QUrl address(Settings::standard().value(UserDefaultKeys::queryBuilderGuideAddress).toString());
    // The scheme is checked separately because QUrl accepts relative addresses as valid:
    // guide/page passes isValid but has no scheme, so it is not opened.
    if (address.isValid() && !address.scheme().isEmpty())
        ExternalLink::open(address, view());
}
