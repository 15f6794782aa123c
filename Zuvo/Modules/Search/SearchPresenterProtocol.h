#pragma once

class QObject;
class QString;

// The search module as the central view holds it.
class SearchPresenterProtocol
{
public:
    virtual ~SearchPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    // Searches the store and then the server.
    virtual void search(const QString &text) = 0;
    virtual void reloadData() = 0;
};
