#pragma once

#include "ServerBase.h"

class Server : public ServerBase
{
public:
    using ServerBase::ServerBase;
};
