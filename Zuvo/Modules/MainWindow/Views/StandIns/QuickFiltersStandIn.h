#pragma once

#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QWidget;

// Stands in for the quick-filter bar until it is built: its filter field, whose text the
// window's issue views read, and the names of the sprints it would offer.
class QuickFiltersStandIn final : public QuickFiltersTitlebarPresenterProtocol
{
public:
    QuickFiltersStandIn();
    ~QuickFiltersStandIn() override;

    QObject *viewController() const override;
    void setDelegate(const std::weak_ptr<QuickFiltersTitlebarPresenterDelegate> &delegate) override
    {
        m_delegate = delegate;
    }
    std::optional<QString> filterText() const override;
    void update(const std::optional<QList<Sprint *>> &sprints) override;
    void createQuickFilter(const QString &, const Query &) override { }

    QList<QuickFilter *> selectedQuickFilters() const override { return {}; }
    std::optional<QList<Sprint *>> selectedSprints() const override { return std::nullopt; }
    std::optional<QStringList> selectedAssignees() const override { return std::nullopt; }
    QLineEdit *searchField() const { return m_field; }

private:
    QPointer<QWidget> m_view;
    QLineEdit *m_field = nullptr;
    QLabel *m_sprints = nullptr;
    std::weak_ptr<QuickFiltersTitlebarPresenterDelegate> m_delegate;
};
