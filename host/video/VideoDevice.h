#pragma once

namespace host {

// The steps that set up drawing, as the game calls them.
enum class VideoStep {
    CreateDevice,
    CooperativeLevel,
    CreateSurface,
    CreateClipper,
    ClipperWindow,
    AttachClipper,
    SetColorKey,
    Count
};

// The stand-in for the drawing API's device object. Pixel buffers need no device, so these
// steps cannot fail by themselves (a surface size it cannot hold fails in PixelSurface);
// tests make a chosen step fail to see how the game reports it.
class VideoDevice {
public:
    // Makes the device object; counts how often it was made.
    static bool Create();
    static int Creations();

    // Whether the step goes through; false only when a test made it fail.
    static bool StepSucceeds(VideoStep step);
    static void SetStepFails(VideoStep step, bool fails);
    static void ClearFailures();
};

} // namespace host
