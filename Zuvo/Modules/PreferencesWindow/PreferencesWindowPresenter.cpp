/*
 * Stores the shared interactor and wireframe; the window controller follows through
 * setWindowController and is null until then.
 */
#include "Modules/PreferencesWindow/PreferencesWindowPresenter.h"

PreferencesWindowPresenter::PreferencesWindowPresenter(
    std::shared_ptr<PreferencesWindowInteractorInputProtocol> interactor,
    std::shared_ptr<PreferencesWindowWireframeProtocol> wireframe)
    : m_interactor(std::move(interactor)), m_wireframe(std::move(wireframe))
{
}
