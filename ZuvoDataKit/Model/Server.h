/*
 * Gives the server entity its concrete type, adding no behaviour.
 */
#pragma once

#include "Model/ServerBase.h"

class Server : public ServerBase
{
public:
    using ServerBase::ServerBase;
};
