/*
 * Allocates an RGBA sprite at a skin or given rectangle, registers it with the window and keeps
 * the returned index, through which it is later composed and painted.
 */
#include "curl-plugin/ui/SkinSprite.h"

#include "framework/windows/SkinWindow.h"

bool SkinSprite::Create(SkinWindow& window, const char* rectName)
{
    PixelRect at;
    return window.GetSkinRect(rectName, at.left, at.top, at.right, at.bottom) && CreateAt(window, at);
}

bool SkinSprite::CreateAt(SkinWindow& window, const PixelRect& at)
{
    rect = at;
    if (!sprite.CreateRect(rect.left, rect.top, rect.right, rect.bottom, kRgba)) {
        window.SetError(sprite.GetError());
        return false;
    }
    index = window.AddSprite(&sprite);
    return index >= 0;
}

// Needs a successful creation first; until then the index is -1.
void SkinSprite::Show(SkinWindow& window)
{
    window.ComposeSprite(index);
    (void)window.PaintSprite(index);  // a sprite that cannot be shown now is shown by the next paint
}
