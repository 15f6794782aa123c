/*
 * Connects the widgets of the inline new-issue row to its presenter, in both directions. Clicks
 * and summary edits go up through a weak pointer, so once the presenter is gone they do nothing;
 * the presenter's calls come back down to set the text, stack the field editors, run the spinner
 * or show an error. A change in the row view's height is passed on to whatever list shows the row.
 * The widget also outlives a deferred delete, so its owner has to delete it directly.
 */
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellViewController.h"

#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenter.h"
#include "Services/LogCategories.h"
#include "UI/AlertSheet.h"
#include "UI/ProgressIndicator.h"
#include "UI/SuggestionTokenField.h"
#include "UI/TextView.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NewIssueTableCellViewController::NewIssueTableCellViewController(NewIssueTableCellView::Style style, QWidget *parent)
    : QWidget(parent)
    , m_view(new NewIssueTableCellView(style, this))
{
    setObjectName(u"NewIssueTableCellViewController"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setupConstraints(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    connect(m_view->deleteButton(), &QToolButton::clicked, this, &NewIssueTableCellViewController::didClickDeleteAction);
    connect(m_view->addButton(), &QPushButton::clicked, this, &NewIssueTableCellViewController::didClickAddAction);
    connect(m_view->summaryTextView(), &TextView::textViewDidSubmit, this,
        &NewIssueTableCellViewController::textViewDidSubmit);
    // textChanged fires for setPlainText() as well as for typing, so m_settingText keeps text set
    // through setSummaryText() from being reported back as an edit.
    connect(m_view->summaryTextView(), &QTextEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        if (const auto presenter = m_presenter.lock())
            presenter->summaryDidChange(m_view->summaryTextView()->toPlainText());
    });
    // The geometry is invalidated before the signal goes out, so a listener that measures the row
    // again gets the new height.
    connect(m_view, &NewIssueTableCellView::heightChanged, this, [this] {
        updateGeometry();
        emit heightChanged();
    });
}

NewIssueTableCellViewController::~NewIssueTableCellViewController()
{
    traceDeinit("NewIssueTableCellViewController");
}

bool NewIssueTableCellViewController::event(QEvent *event)
{
    // Item views hide a widget they let go of, then delete it later: it stays, hidden, for
    // its next row. Only its module deletes it.
    if (event->type() == QEvent::DeferredDelete)
        return true;
    return QWidget::event(event);
}

// The views are collected first and handed over in one go: a single object that isn't a field
// editor leaves the row as it was.
void NewIssueTableCellViewController::setCustomFieldViews(const QList<QObject *> &editorViewControllers)
{
    QList<QWidget *> views;
    for (QObject *object : editorViewControllers) {
        auto *editor = qobject_cast<CustomFieldInputViewController *>(object);
        if (!editor)
            return;
        views.append(editor);
    }
    m_view->setCustomFieldViews(views);
}

void NewIssueTableCellViewController::addCustomFieldView(QObject *editorViewController)
{
    if (auto *editor = qobject_cast<CustomFieldInputViewController *>(editorViewController))
        m_view->addCustomFieldView(editor);
}

void NewIssueTableCellViewController::setSummaryText(const QString &text)
{
    m_settingText = true;
    m_view->summaryTextView()->setPlainText(text);
    m_settingText = false;
}

void NewIssueTableCellViewController::showProgress(bool show)
{
    // Disabled while the spinner runs, so a second click can't ask for the same issue again.
    m_view->addButton()->setEnabled(!show);
    if (show)
        m_view->progressIndicator()->startAnimation();
    else
        m_view->progressIndicator()->stopAnimation();
}

void NewIssueTableCellViewController::focusSummary()
{
    // Acts only in a window already on screen; before that the call is dropped, not remembered for
    // later.
    if (window() && window()->isVisible())
        m_view->summaryTextView()->setFocus(Qt::OtherFocusReason);
}

void NewIssueTableCellViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

void NewIssueTableCellViewController::didClickDeleteAction()
{
    if (const auto presenter = m_presenter.lock())
        presenter->cancel();
}

void NewIssueTableCellViewController::didClickAddAction()
{
    if (const auto presenter = m_presenter.lock())
        presenter->createIssue();
}

// Moves the keyboard on to the token field of the topmost editor; with no editors in the row the
// focus stays in the summary.
void NewIssueTableCellViewController::textViewDidSubmit()
{
    const QList<QWidget *> editors = m_view->customFieldsViews();
    auto *first = editors.isEmpty() ? nullptr : qobject_cast<CustomFieldInputViewController *>(editors.first());
    if (!first || !window())
        return;
    first->tokenField()->setFocus(Qt::TabFocusReason);
}
