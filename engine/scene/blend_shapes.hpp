#pragma once
// A component with blend shapes (morph targets). Weights are on the scale 0
// to 100 (0: rest shape); values slightly outside that range are passed on
// unclamped. Animators and behaviours set them through this interface.
namespace fb {

class BlendShapes {
public:
    virtual ~BlendShapes() = default;
    virtual int blendShapeCount() const = 0;
    virtual float blendShapeWeight(int index) const = 0;
    virtual void setBlendShapeWeight(int index, float weight) = 0;
};

}  // namespace fb
