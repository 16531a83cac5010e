#pragma once
// Builds the frame's draw list from the live canvases.
#include <vector>

#include "engine/ui/ui_draw_list.hpp"

namespace fb {

class UIAtlas;
class UICanvas;

// Fills `out` with every graphic of the canvases, in draw order. Icons and
// letters missing from the atlas are rasterised into it; when it has no room
// left it is cleared and the list built once more.
void buildDrawList(const std::vector<UICanvas*>& canvasesInDrawOrder, UIAtlas& atlas, Vec2 screen, UIDrawList& out);

}  // namespace fb
