/*
 * Builds the one state that carries progress; a number not given stays empty, and the view then
 * keeps its earlier one.
 */
#include "Modules/MainView/MainViewViewState.h"

MainViewViewState MainViewViewState::synchronizing(std::optional<double> minValue, std::optional<double> current,
    std::optional<double> max, const QString &message)
{
    MainViewViewState state(Kind::synchronizing);
    state.m_minValue = minValue;
    state.m_current = current;
    state.m_max = max;
    state.m_message = message;
    return state;
}
