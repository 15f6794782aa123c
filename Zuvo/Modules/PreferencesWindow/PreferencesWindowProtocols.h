/*
 * Defines the abstract faces through which the preferences parts know one another without naming
 * their concrete classes. Ownership runs one way: the controller holds the presenter, the
 * presenter the interactor and wireframe, the interactor its two data managers. The links back are
 * weak or plain pointers, which keeps the parts from holding each other alive in a circle.
 */
#pragma once

#include <memory>

// Declared ahead because the protocols below name them before they are defined.
class PreferencesWindowInteractorInputProtocol;
class PreferencesWindowPresenterProtocol;
class PreferencesWindowWireframeProtocol;

// The seams between the parts of the preferences module. Only the window controller acts;
// the other parts hold their links.

class PreferencesWindowControllerProtocol
{
public:
    // Virtual, so that deleting a part through its protocol runs the part's own destructor.
    virtual ~PreferencesWindowControllerProtocol() = default;

    virtual std::shared_ptr<PreferencesWindowPresenterProtocol> presenter() const = 0;
    // Centres the window when it is not on screen, shows it and brings the program forward.
    virtual void show() = 0;
    virtual void close() = 0;
};

class PreferencesWindowWireframeProtocol
{
public:
    virtual ~PreferencesWindowWireframeProtocol() = default;
};

class PreferencesWindowPresenterProtocol
{
public:
    virtual ~PreferencesWindowPresenterProtocol() = default;

    // Not owned, and null before a controller is linked and after that controller is destroyed, so
    // test it before use.
    virtual PreferencesWindowControllerProtocol *windowController() const = 0;
    virtual void setWindowController(PreferencesWindowControllerProtocol *controller) = 0;
    virtual std::shared_ptr<PreferencesWindowInteractorInputProtocol> interactor() const = 0;
    virtual std::shared_ptr<PreferencesWindowWireframeProtocol> wireframe() const = 0;
};

class PreferencesWindowInteractorOutputProtocol
{
public:
    virtual ~PreferencesWindowInteractorOutputProtocol() = default;
};

class PreferencesWindowLocalDataManagerOutputProtocol
{
public:
    virtual ~PreferencesWindowLocalDataManagerOutputProtocol() = default;
};

class PreferencesWindowRemoteDataManagerOutputProtocol
{
public:
    virtual ~PreferencesWindowRemoteDataManagerOutputProtocol() = default;
};

class PreferencesWindowLocalDataManagerInputProtocol
{
public:
    virtual ~PreferencesWindowLocalDataManagerInputProtocol() = default;
    // Weak, since the interactor behind it holds this manager; lock it for each use.
    virtual std::weak_ptr<PreferencesWindowLocalDataManagerOutputProtocol> localRequestHandler() const = 0;
};

class PreferencesWindowRemoteDataManagerInputProtocol
{
public:
    virtual ~PreferencesWindowRemoteDataManagerInputProtocol() = default;
    virtual std::weak_ptr<PreferencesWindowRemoteDataManagerOutputProtocol> remoteRequestHandler() const = 0;
};

class PreferencesWindowInteractorInputProtocol
{
public:
    virtual ~PreferencesWindowInteractorInputProtocol() = default;
    virtual std::weak_ptr<PreferencesWindowInteractorOutputProtocol> presenter() const = 0;
    virtual std::shared_ptr<PreferencesWindowLocalDataManagerInputProtocol> localDataManager() const = 0;
    virtual std::shared_ptr<PreferencesWindowRemoteDataManagerInputProtocol> remoteDataManager() const = 0;
};
