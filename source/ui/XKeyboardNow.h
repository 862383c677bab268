#pragma once

// Whether a key is held down on the keyboard now, as the X server knows it. The
// framework's own key states follow the key events it has read, which lag behind
// while the program is busy or keys wait unread: a key let go meanwhile still reads
// as held there. For Return, Escape, Tab and space; the framework's state for other
// keys and without a display. Message thread.
namespace XKeyboardNow
{
bool isDown(int keyCode);
}
