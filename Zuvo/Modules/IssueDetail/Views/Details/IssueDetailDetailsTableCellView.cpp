#include "Modules/IssueDetail/Views/Details/IssueDetailDetailsTableCellView.h"

#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Support/DataKitStrings.h"

#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

// How high a waiting editor is counted: a title, a one-line field, its line, the space.
constexpr int waitingEditorHeight = 75;

} // namespace

IssueDetailDetailsTableCellView::IssueDetailDetailsTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::details, parent)
{
    setObjectName(u"IssueDetailDetailsTableCellView"_s);
    //% "Show all fields"
    m_showAll = new QPushButton(localized(QT_TRID_NOOP("IssueDetailDetailsTableCellView_show_fields"), "Show all fields"));
    m_showAll->setObjectName(u"IssueDetailDetailsTableCellView.showAllFields"_s);
    m_showAll->setFlat(true);
    //% "Details"
    m_content = makeSection(localized(QT_TRID_NOOP("IssueDetailsTableCellView_title"), "Details"), m_showAll);
    m_content->setSpacing(20);
    m_waitingSpace = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_content->addItem(m_waitingSpace);
    connect(m_showAll, &QPushButton::clicked, this, [this] {
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->showAllFields();
    });
}

IssueDetailDetailsTableCellView::~IssueDetailDetailsTableCellView()
{
    // The editors outlive the row: their modules delete them.
    configure(nullptr);
}

QList<QWidget *> IssueDetailDetailsTableCellView::shownEditors() const
{
    QList<QWidget *> editors;
    for (const QPointer<QWidget> &editor : m_shown)
        if (editor)
            editors.append(editor);
    return editors;
}

void IssueDetailDetailsTableCellView::configure(
    const std::shared_ptr<IssueDetailDetailsTableCellViewModel> &model, bool editorsMayWait)
{
    // The editors belong to their modules: they are taken out, never deleted here.
    for (const QPointer<QWidget> &editor : std::as_const(m_shown))
        if (editor && editor->parentWidget() == this) {
            m_content->removeWidget(editor);
            editor->hide();
            editor->setParent(nullptr);
        }
    m_shown.clear();
    m_editorsWait = false;
    m_waitingSpace->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_model = model;
    if (!model) {
        m_content->invalidate();
        return;
    }
    m_showAll->setVisible(!model->showAllFieldsButtonIsHidden);
    for (const QPointer<QObject> &view : model->customFieldInputViews) {
        auto *editor = qobject_cast<QWidget *>(view.data());
        if (!editor)
            continue;
        m_content->addWidget(editor);
        editor->hide();
        m_shown.append(editor);
    }
    m_editorsWait = !m_shown.isEmpty();
    if (editorsMayWait) {
        m_waitingSpace->changeSize(0, int(m_shown.size()) * waitingEditorHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_content->invalidate();
        updateGeometry();
    } else {
        showEditors();
    }
}

void IssueDetailDetailsTableCellView::showEditors()
{
    if (!m_editorsWait)
        return;
    m_editorsWait = false;
    m_waitingSpace->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Each editor shown would have the row lay out every editor shown before it again: the
    // row is laid out once, after the last.
    layout()->setEnabled(false);
    for (const QPointer<QWidget> &editor : std::as_const(m_shown))
        if (editor)
            editor->show();
    layout()->setEnabled(true);
    layout()->invalidate();
    updateGeometry();
}

void IssueDetailDetailsTableCellView::prepareForReuse()
{
    configure(nullptr);
    m_showAll->show();
}
