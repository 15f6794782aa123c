/*
 * Provides a filter field and a line of sprint names in one bar. Each edit of the field goes
 * straight to the delegate, while filterText() lets others read the current text at any time;
 * update() only replaces the sprint names.
 */
#include "Modules/MainWindow/Views/StandIns/QuickFiltersStandIn.h"

#include "Model/Sprint.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterDelegate.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QuickFiltersStandIn::QuickFiltersStandIn()
{
    using DataKitStrings::localized;
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QuickFiltersTitlebarView"));
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(8, 2, 8, 2);
    m_field = new QLineEdit(view);
    m_field->setObjectName(QStringLiteral("QuickFiltersTitlebarView.searchField"));
    //% "Filter"
    m_field->setPlaceholderText(localized(QT_TRID_NOOP("QuickFiltersTitlebarView_filter"), "Filter"));
    m_field->setAccessibleName(m_field->placeholderText());
    m_field->setClearButtonEnabled(true);
    m_field->setFixedWidth(200);
    layout->addWidget(m_field);
    m_sprints = new QLabel(view);
    m_sprints->setObjectName(QStringLiteral("QuickFiltersTitlebarView.sprints"));
    m_sprints->setFont(Appearance::font(Appearance::FontFace::regular, 12));
    layout->addWidget(m_sprints, 1);
    // The view is the connection's context, so the lambda, which uses this, goes with the view
    // that the destructor deletes. An emptied field is reported as no filter (nullopt), "abc" as
    // "abc".
    QObject::connect(m_field, &QLineEdit::textChanged, view, [this](const QString &text) {
        if (const auto delegate = m_delegate.lock())
            delegate->quickFiltersDidChange({}, {}, {}, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });
    m_view = view;
}

QuickFiltersStandIn::~QuickFiltersStandIn()
{
    delete m_view.data();
}

QObject *QuickFiltersStandIn::viewController() const
{
    return m_view;
}

std::optional<QString> QuickFiltersStandIn::filterText() const
{
    // Unlike the delegate call, this returns an empty string, not nullopt, while the field is
    // empty.
    return m_field ? std::optional<QString>(m_field->text()) : std::nullopt;
}

void QuickFiltersStandIn::update(const std::optional<QList<Sprint *>> &sprints)
{
    if (!m_sprints)
        return;
    QStringList names;
    // No list is treated like an empty one: both clear the label.
    for (const Sprint *sprint : sprints.value_or(QList<Sprint *>()))
        names.append(sprint->name());
    names.sort();
    m_sprints->setText(names.join(QStringLiteral("   ·   ")));
}
