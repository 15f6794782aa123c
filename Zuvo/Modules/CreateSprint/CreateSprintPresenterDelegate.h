/*
 * Hears of a creation or a cancel; failures stay in the form.
 */
#pragma once

class CreateSprintPresenterDelegate
{
public:
    virtual ~CreateSprintPresenterDelegate() = default;

    virtual void createSprintDidCreate() = 0;
    virtual void createSprintDidCancel() = 0;
};
