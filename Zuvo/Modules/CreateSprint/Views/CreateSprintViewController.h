#pragma once

#include "Modules/CreateSprint/CreateSprintProtocols.h"

#include <QWidget>

#include <memory>

class CreateSprintView;

// The view part of the create-sprint dialog: the save button is usable while the name
// holds a text, the end comes after the start and no request runs; Save hands the form to
// the presenter, Cancel asks it to close.
class CreateSprintViewController final : public QWidget, public CreateSprintViewControllerProtocol
{
    Q_OBJECT

public:
    static constexpr QSize minimumWindowSize { 500, 250 };
    static constexpr QSize maximumWindowSize { 800, 250 };

    explicit CreateSprintViewController(QWidget *parent = nullptr);

    // The presenter owns the module; the view controller holds it weakly.
    void setPresenter(const std::weak_ptr<CreateSprintPresenterProtocol> &presenter) { m_presenter = presenter; }
    CreateSprintView *rootView() const { return m_view; }

    void cancel();
    void save();
    void validateInput();

    void showProgress(bool show) override;
    void showError(const QString &message) override;

protected:
    void showEvent(QShowEvent *event) override;
    // Return pressed in any field of the sheet (name, goal, dates) presses Create.
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::weak_ptr<CreateSprintPresenterProtocol> m_presenter;
    CreateSprintView *m_view;
    bool m_sending = false;
    bool m_loaded = false;
};
