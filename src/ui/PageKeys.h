#pragma once

class QKeyEvent;
class QWidget;

// Enter and Escape typed inside a wizard page: Enter does nothing (it must
// not reach the wizard's default button), Escape only gives the focus to the
// wizard. True when the key was one of them and has been taken.
bool HandlePageKey(QWidget* page, QKeyEvent* event);
