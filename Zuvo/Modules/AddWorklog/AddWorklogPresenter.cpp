/*
 * Ties a send to the issue the form was opened for and turns the answer into form and delegate
 * updates. Coming on screen opens the request with the shown key, sending begins it, and either
 * answer ends it.
 */
#include "Modules/AddWorklog/AddWorklogPresenter.h"

#include "Conversion/JiraTimeParser.h"
#include "Model/Issue.h"
#include "Services/LogCategories.h"

AddWorklogPresenter::AddWorklogPresenter() = default;

AddWorklogPresenter::~AddWorklogPresenter()
{
    traceDeinit("AddWorklogPresenter");
}

// Only whether the text can be read as a duration counts; the parsed value is dropped and the text
// is sent as typed.
bool AddWorklogPresenter::isValid(const QString &timeSpent) const
{
    return JiraTimeParser::readDuration(timeSpent).has_value();
}

// None without a delegate, without an issue, or for an issue whose key is empty.
std::optional<QString> AddWorklogPresenter::shownKey() const
{
    const auto delegate = m_delegate.lock();
    const Issue *issue = delegate ? delegate->issueForAddWorklog() : nullptr;
    return issue && !issue->key().isEmpty() ? std::optional(issue->key()) : std::nullopt;
}

void AddWorklogPresenter::viewWillAppear()
{
    m_request.open(shownKey());
}

void AddWorklogPresenter::addWorklog(
    const QString &timeSpent, const QDateTime &started, const QString &comment)
{
    // Sent without being shown: the menu's command before the form was ever drawn.
    const std::optional<QString> key = m_request.begin([this] { return shownKey(); });
    // Without a key nothing is sent, and the form is not put into its loading state, which no
    // answer would end.
    if (!key)
        return;
    if (AddWorklogViewControllerProtocol *form = viewController())
        form->setLoading(true);
    if (m_interactor)
        m_interactor->addWorklog(*key, timeSpent, started, comment);
}

void AddWorklogPresenter::didAddWorklog()
{
    // Ending the request yields the key it was begun with, so the delegate hears of that issue
    // even if another is shown by now.
    const QString key = m_request.end().value_or(QString());
    if (const auto delegate = m_delegate.lock())
        delegate->addWorklogDidSucceed(key);
    if (AddWorklogViewControllerProtocol *form = viewController()) {
        form->resetForm();
        form->setLoading(std::nullopt);
    }
}

void AddWorklogPresenter::didFailToAddWorklog(const ZuvoDataKitError &error)
{
    // The form is not reset here, so what was typed can be sent again.
    m_request.end();
    if (AddWorklogViewControllerProtocol *form = viewController())
        form->setLoading(false);
    if (const auto delegate = m_delegate.lock())
        delegate->addWorklogDidFail(error);
}
