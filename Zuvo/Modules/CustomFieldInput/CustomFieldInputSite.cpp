/*
 * Builds a site's kind and address from either a stored account or the signed-in values. Both ways
 * leave the address unset when the host is missing or empty, so a set address has a host in it.
 */
#include "Modules/CustomFieldInput/CustomFieldInputSite.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "NetworkKit/JiraAPIConstants.h"

CustomFieldInputSite CustomFieldInputSite::of(const Account *account)
{
    CustomFieldInputSite site;
    // A null account gives a site with neither type nor address.
    if (!account)
        return site;
    site.accountType = accountTypeFromRawValue(account->type());
    const Server *server = account->server();
    if (server && !server->hostname().isEmpty()) {
        const QString protocol = server->webProtocol().isNull() ? JiraAPI::Constants::defaultProtocol : server->webProtocol();
        site.address = protocol + server->hostname();
    }
    return site;
}

CustomFieldInputSite CustomFieldInputSite::of(const CurrentAccountValues &values)
{
    CustomFieldInputSite site;
    site.accountType = values.accountType;
    if (values.hostname && !values.hostname->isEmpty()) {
        const QString protocol = values.webProtocol.isEmpty() ? JiraAPI::Constants::defaultProtocol : values.webProtocol;
        site.address = protocol + *values.hostname;
    }
    return site;
}
