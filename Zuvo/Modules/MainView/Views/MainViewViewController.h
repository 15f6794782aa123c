#pragma once

#include "Modules/MainView/MainViewProtocols.h"

#include <QWidget>

#include <memory>

class MainViewView;

// Renders what the central view's presenter hands it: a child module's view filling the
// area, or a state; and shows synchronisation errors as a sheet on the window.
class MainViewViewController final : public QWidget, public MainViewViewControllerProtocol
{
    Q_OBJECT

public:
    explicit MainViewViewController(QWidget *parent = nullptr);

    void setPresenter(const std::weak_ptr<MainViewPresenterProtocol> &presenter) override { m_presenter = presenter; }
    // A child that is missing or not a widget leaves the area as it is.
    void show(const Content &content) override;
    void handle(const ZuvoDataKitError &error) override;
    void showAlert(const QString &title, const QString &message, std::function<void()> completion = {}) override;

    MainViewView *rootView() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::weak_ptr<MainViewPresenterProtocol> m_presenter;
    MainViewView *m_view = nullptr;
    bool m_loaded = false;
};
