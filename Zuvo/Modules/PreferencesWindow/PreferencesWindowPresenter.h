#pragma once

#include "Modules/PreferencesWindow/PreferencesWindowProtocols.h"

#include <QObject>

// The preferences module's presenter: it holds its links. It is the object of the setting
// notifications the window posts ("Notification.Zuvo.autoSync" and
// "Notification.Zuvo.timeTracking").
class PreferencesWindowPresenter final : public QObject,
                                         public PreferencesWindowPresenterProtocol,
                                         public PreferencesWindowInteractorOutputProtocol
{
    Q_OBJECT

public:
    PreferencesWindowPresenter(std::shared_ptr<PreferencesWindowInteractorInputProtocol> interactor,
                               std::shared_ptr<PreferencesWindowWireframeProtocol> wireframe);

    PreferencesWindowControllerProtocol *windowController() const override { return m_windowController; }
    void setWindowController(PreferencesWindowControllerProtocol *controller) override
    {
        m_windowController = controller;
    }
    std::shared_ptr<PreferencesWindowInteractorInputProtocol> interactor() const override { return m_interactor; }
    std::shared_ptr<PreferencesWindowWireframeProtocol> wireframe() const override { return m_wireframe; }

private:
    PreferencesWindowControllerProtocol *m_windowController = nullptr; // the controller owns the presenter
    std::shared_ptr<PreferencesWindowInteractorInputProtocol> m_interactor;
    std::shared_ptr<PreferencesWindowWireframeProtocol> m_wireframe;
};
