/*
 * Starts a request with its entity name set; setters add the rest.
 */
#include "Persistence/FetchRequest.h"

FetchRequest::FetchRequest(QString entityName) : m_entityName(std::move(entityName)) {}
