#pragma once

class QWidget;

// A layout of the given kind on owner, with no margins and no spacing: the face pages place
// every gap themselves.
template <typename Layout> Layout *bareLayout(QWidget *owner)
{
    auto *layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
