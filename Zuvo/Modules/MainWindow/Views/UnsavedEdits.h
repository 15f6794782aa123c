#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class IssueDetailPresenterProtocol;
class QObject;
class QWidget;

// What a quit or a window's close would drop without a word: issue details that hold edits
// not yet on the site, and new issues being written but not created. The question first,
// then, when the user saves, the wait for the site.
namespace UnsavedEdits {

using Details = QList<std::shared_ptr<IssueDetailPresenterProtocol>>;

struct Unsaved
{
    Details details;
    // The new issues, each by the summary typed for it (empty: none typed yet). They cannot
    // be saved short of creating them: the question only says that they are lost.
    QStringList newIssues;

    bool isEmpty() const { return details.isEmpty() && newIssues.isEmpty(); }
};

enum class Choice { save, discard, cancel };

// Asks about what is unsaved (each issue named by its key, each new issue by its summary);
// quitting or closing one window says which. With details: save their edits, drop
// everything, or stay; with new issues only: go on (discard) or stay. Modal over parent.
Choice ask(QWidget *parent, const Unsaved &unsaved, bool quitting);

// Sends every detail's edits, then calls done once all have answered: with true when
// nothing is left unsaved, false when a save failed (its detail shows why). A detail that
// goes meanwhile counts as answered.
void saveThen(const Details &details, QObject *context, std::function<void(bool saved)> done);

// The question and what follows it, for a quit or a window's close: true when the caller
// may go on at once (nothing unsaved, or the user drops it); false when the user stays or
// while the edits are on their way, proceed then running once the site has them all.
bool askThen(QWidget *parent, const Unsaved &unsaved, bool quitting, QObject *context, std::function<void()> proceed);

} // namespace UnsavedEdits
