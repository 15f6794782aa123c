#include "Modules/AddWorklog/AddWorklogPresenter.h"

#include "Conversion/JiraTimeParser.h"
#include "Model/Issue.h"
#include "Services/LogCategories.h"

AddWorklogPresenter::AddWorklogPresenter() = default;

AddWorklogPresenter::~AddWorklogPresenter()
{
    traceDeinit("AddWorklogPresenter");
}

bool AddWorklogPresenter::isValid(const QString &timeSpent) const
{
    return JiraTimeParser::readDuration(timeSpent).has_value();
}

void AddWorklogPresenter::viewWillAppear()
{
    const auto delegate = m_delegate.lock();
    const Issue *issue = delegate ? delegate->issueForAddWorklog() : nullptr;
    m_openedKey = issue && !issue->key().isEmpty() ? std::optional(issue->key()) : std::nullopt;
}

void AddWorklogPresenter::addWorklog(
    const QString &timeSpent, const QDateTime &started, const QString &comment)
{
    if (isSending())
        return;
    std::optional<QString> key = m_openedKey;
    if (!key) {
        // Sent without being shown (the menu's command before the form was ever drawn).
        const auto delegate = m_delegate.lock();
        const Issue *issue = delegate ? delegate->issueForAddWorklog() : nullptr;
        if (issue && !issue->key().isEmpty())
            key = issue->key();
    }
    if (!key)
        return;
    m_sendingKey = key;
    if (AddWorklogViewControllerProtocol *form = viewController())
        form->setLoading(true);
    if (m_interactor)
        m_interactor->addWorklog(*key, timeSpent, started, comment);
}

void AddWorklogPresenter::didAddWorklog()
{
    const QString key = m_sendingKey.value_or(QString());
    m_sendingKey.reset();
    if (const auto delegate = m_delegate.lock())
        delegate->addWorklogDidSucceed(key);
    if (AddWorklogViewControllerProtocol *form = viewController()) {
        form->resetForm();
        form->setLoading(std::nullopt);
    }
}

void AddWorklogPresenter::didFailToAddWorklog(const ZuvoDataKitError &error)
{
    m_sendingKey.reset();
    if (AddWorklogViewControllerProtocol *form = viewController())
        form->setLoading(false);
    if (const auto delegate = m_delegate.lock())
        delegate->addWorklogDidFail(error);
}
