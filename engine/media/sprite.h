// A drawn image on an object: colour, draw order and its rendered bounds.
//
//   obj.sprite()->setColour(engine::kHidden);   // records a "colour" event
//   obj.sprite()->setFade(0.5f);                 // drawn at half its alpha; not a colour, not traced
//   engine::Rect r = obj.sprite()->bounds();     // world-space box of what is drawn
//   obj.sprite()->setPixelsPerUnit(225);         // the image at half its size in the object's own units
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

class Object;

// What the asset catalogue knows of an image: its size in world units at
// scale 1 (at the view's kPixelsPerUnit) and its pivot (0..1 from the
// left/bottom edge).
struct ImageInfo {
    std::string name;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
};

class Sprite {
public:
    Sprite(Object& owner, ImageInfo image, Colour colour, int order);

    const ImageInfo& image() const { return image_; }
    void setImage(ImageInfo image);

    Colour colour() const { return colour_; }
    void setColour(Colour c);  // "colour" event

    // A factor on the alpha as drawn (0..1), for presentation that a scene
    // animates every frame (a layer drawn as a level, a cross-fade): it is
    // no part of the colour, so scripts never see it and it is not traced.
    float fade() const { return fade_; }
    void setFade(float f) { fade_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
    // The alpha it is drawn with: the colour's, faded.
    float drawnAlpha() const { return colour_.a * fade_; }

    int order() const { return order_; }
    void setOrder(int order);

    bool flipX() const { return flipX_; }
    void setFlipX(bool f) { flipX_ = f; }

    // How many of the image's pixels make one unit of the object's own space:
    // the view's 112.5 unless set, so that at world scale 1 the image is drawn
    // at its own size. A sprite under a parent scaled by 2 that takes 225 is
    // drawn as it would be at scale 1 (a button whose parent widens its collider).
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void setPixelsPerUnit(float ppu);
    // The image's size in the object's own units.
    Vec2 size() const;

    // World-space axis-aligned box around the drawn (scaled, rotated) image.
    Rect bounds() const;

private:
    Object* owner_;
    ImageInfo image_;
    Colour colour_;
    int order_;
    float fade_ = 1;
    bool flipX_ = false;
    float pixelsPerUnit_;
};

}  // namespace engine
