/*
 * Converts a bevel light between three forms: a thumb position on a circular zone, a unit vector,
 * and an angle with an altitude in degrees. The vector is the common form, so thumb and degrees
 * are exchanged by going through it. SetZone must come before the thumb conversions for them to
 * use the window's geometry; the degree conversions are static and need no zone.
 */
#include "jigsaw-plugin/ui/BevelLight.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kToRadians = 0.017453292519943295;
constexpr double kToDegrees = 57.29577951308232;

BevelLight::Vector Normalised(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // A zero length, or one that is not a number, yields the default vector (0, 0, 1), straight
    // out of the picture.
    if (!(length > 0.0))
        return {};
    return {float(x / length), float(y / length), float(z / length)};
}

}  // namespace

void BevelLight::SetZone(double centreX, double centreY, double radius)
{
    m_cx = centreX;
    m_cy = centreY;
    // A radius of at least 1 keeps the division in ThumbToVector valid.
    m_radius = radius > 1.0 ? radius : 1.0;
}

BevelLight::Vector BevelLight::ThumbToVector(double x, double y) const
{
    const double dx = x - m_cx, dy = y - m_cy;
    double d = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan2(dy, dx);
    // Staying one pixel inside the rim keeps k below 1, and so z above 0.
    if (d >= m_radius - 1.0)
        d = m_radius - 1.0;
    const double k = d / m_radius;
    const float vx = float(k * std::cos(a));
    // Window y grows downwards and light y upwards, hence the sign. With radius 50, a point 25 to
    // the right gives (0.5, 0, 0.5), normalised to about (0.71, 0, 0.71).
    const float vy = float(-k * std::sin(a));
    return Normalised(vx, vy, 1.0 - k);
}

void BevelLight::VectorToThumb(const Vector& light, int32_t& x, int32_t& y) const
{
    double r = m_radius;
    if (light.z > 0.0f) {
        const double theta = std::acos(std::min(double(light.z), 1.0));
        // This inverts ThumbToVector, where s / c equals k / (1 - k), so k is s / (s + c). At 45
        // degrees and radius 50 the thumb is 25 from the centre.
        const double s = std::sin(theta), c = std::cos(theta);
        // s + c > 0 for theta below 3 pi / 4, which z > 0 ensures.
        r = std::min(m_radius * s / (s + c), m_radius);
    }
    const double phi = std::atan2(double(light.y), double(light.x));
    x = FloatToInt(float(r * std::cos(phi) + m_cx));
    y = FloatToInt(float(m_cy - r * std::sin(phi)));
}

BevelLight::Vector BevelLight::AngleAltitudeToVector(double angle, double altitude)
{
    const double a = angle * kToRadians, h = altitude * kToRadians;
    // The last term equals the sine of the altitude. Angle 90 and altitude 30 give about (0, 0.87,
    // 0.5).
    return Normalised(std::cos(a) * std::cos(h), std::cos(h) * std::sin(a), std::cos(kPi / 2 - h));
}

void BevelLight::VectorToAngleAltitude(const Vector& light, int32_t& angle, int32_t& altitude)
{
    const double x = light.x, y = light.y;
    // For a negative y the opposite direction is measured and half a turn added, so (0, -1) reads
    // 270 rather than -90.
    const double a = y >= 0.0 ? std::atan2(y, x) : std::atan2(-y, -x) + kPi;
    const double z = std::clamp(double(light.z), -1.0, 1.0);
    angle = FloatToInt(float(a * kToDegrees));
    altitude = FloatToInt(float((kPi / 2 - std::acos(z)) * kToDegrees));
}
