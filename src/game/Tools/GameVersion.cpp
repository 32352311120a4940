// The game library's anchor: the game's own name as the window title and logs use it.
namespace game {
const char* GameName() { return "Quelvar"; }
}
