#pragma once

#include "Modules/List/ListProtocols.h"

#include <memory>

class ImageLoader;

// Builds pick lists.
class ListWireframe final : public ListWireframeProtocol
{
public:
    // The presenter, holding the whole module; its delegate is for the owner to set. The
    // icons come through `images` when given (a loader the owner shares among its lists),
    // else through a loader of the list's own, signed as the client signs requests.
    static std::shared_ptr<ListPresenterProtocol> createModule(
        const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, ImageLoader *images = nullptr);
};
