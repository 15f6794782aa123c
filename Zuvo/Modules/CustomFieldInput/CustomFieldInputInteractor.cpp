/*
 * Runs the round trip of a suggestion request. fetchAutocomplete() builds the address, stores the
 * query and passes the request to the remote data manager; the answer comes back through
 * autocompleteDidLoad() or autocompleteDidFail() with the query it belongs to. Both compare that
 * query with m_lastQuery before they tell the presenter, which is held weakly and may be gone by
 * then.
 */
#include "Modules/CustomFieldInput/CustomFieldInputInteractor.h"

#include "Accounts/AccountManagerService.h"
#include "Modules/CustomFieldInput/CustomFieldInputAutocompleteReply.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/LogCategories.h"
#include "Services/URLQuery.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = IssueField::IssueFieldValueType::Kind;

// User searches take the text as their "query" item; the other fields' addresses end in
// the parameter that takes it.
bool sendsQueryItem(const IssueField &issueField)
{
    const auto &type = issueField.valueType();
    if (type.kind() == Kind::user)
        return true;
    if (type.kind() == Kind::array)
        return type.element() && type.element()->kind() == Kind::user;
    return type.kind() == Kind::systemType && issueField.issueFieldSystem() == CustomFieldSystem::assignee;
}

} // namespace

CustomFieldInputInteractor::~CustomFieldInputInteractor()
{
    traceDeinit("CustomFieldInputInteractor");
}

QString CustomFieldInputInteractor::autocompleteURLString(
    const QString &url, const IssueField &issueField, const std::optional<QString> &query)
{
    if (!sendsQueryItem(issueField)) {
        // The text is the value of the address's last parameter: encoded as a query value,
        // so that "c++" arrives as it was typed and "&" cannot start another parameter.
        return url + QString::fromLatin1(QUrl::toPercentEncoding(query.value_or(QString())));
    }
    const QUrl address(url, QUrl::StrictMode);
    // An unusable address goes back unchanged; fetchAutocomplete() checks the result again and
    // sends nothing for it.
    if (!address.isValid() || url.isEmpty())
        return url;
    // No query at all is sent as two quote characters, while an empty typed text is sent as an
    // empty value.
    return URLQuery::settingQueryItem(address, u"query"_s, QVariant(query.value_or(u"\"\""_s)));
}

void CustomFieldInputInteractor::fetchAutocomplete(
    const QString &url, const IssueField &issueField, const std::optional<QString> &query)
{
    const QUrl address(autocompleteURLString(url, issueField, query), QUrl::StrictMode);
    // Leaving before m_lastQuery changes keeps the answer to the previous request valid.
    if (!address.isValid() || address.isEmpty())
        return;
    // Stored before the request goes out, so that an answer delivered during the call already
    // matches.
    m_lastQuery = query;
    if (m_remoteDataManager)
        m_remoteDataManager->fetchAutocomplete(address, issueField, query);
}

void CustomFieldInputInteractor::autocompleteDidFail(
    const ZuvoDataKitError &error, const IssueField &issueField, const std::optional<QString> &query)
{
    // The match is by text and not by request: after "a", "ab", "a", the answers to both "a"
    // requests pass.
    if (query != m_lastQuery)
        return;
    if (const auto presenter = m_presenter.lock())
        presenter->fetchAutocompleteDidFail(error, issueField);
}

void CustomFieldInputInteractor::autocompleteDidLoad(
    const QByteArray &data, const IssueField &issueField, const std::optional<QString> &query)
{
    if (query != m_lastQuery)
        return;
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    using Reply = CustomFieldInputAutocompleteReply;
    const Reply::Format format = Reply::format(issueField);
    // The presenter hears nothing in this case, neither success nor failure.
    if (format == Reply::Format::unreported)
        return;
    if (format == Reply::Format::unsupported) {
        presenter->fetchAutocompleteDidFail(ZuvoDataKitError::empty(), issueField);
        return;
    }
    // Both are looked up when the answer arrives, not when the request was sent. Without an
    // account type a user answer yields no rows; without a base URL issue rows have no icons.
    std::optional<AccountType> accountType;
    std::optional<QString> baseURL;
    if (m_remoteDataManager) {
        baseURL = m_remoteDataManager->baseURL();
        if (const auto client = m_remoteDataManager->jiraAPIClient())
            if (const auto accounts = client->accountManager())
                accountType = accounts->currentAccountType();
    }
    const DataKitResult<QList<ListItem>> rows = Reply::read(format, data, accountType, baseURL);
    if (rows)
        presenter->fetchAutocompleteDidSucceed(rows.value(), issueField);
    else
        presenter->fetchAutocompleteDidFail(rows.error(), issueField);
}
