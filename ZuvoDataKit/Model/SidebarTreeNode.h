#pragma once

#include "SidebarTreeNodeBase.h"

class SidebarTreeNode : public SidebarTreeNodeBase
{
public:
    using SidebarTreeNodeBase::SidebarTreeNodeBase;
};
