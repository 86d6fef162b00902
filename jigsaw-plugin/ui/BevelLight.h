#pragma once
#include <cstdint>

// The bevel's light direction as the bevel window shows it: a thumb on a
// circular zone (the centre points straight out of the picture, the rim
// lies almost in its plane) and an angle and altitude in degrees, each
// turned into the unit light vector the bevel uses and back.
class BevelLight {
public:
    struct Vector {
        float x = 0.0f;
        float y = 0.0f;
        float z = 1.0f;
    };

    // The zone: its centre and radius in window pixels.
    void SetZone(double centreX, double centreY, double radius);
    double CentreX() const { return m_cx; }
    double CentreY() const { return m_cy; }
    double Radius() const { return m_radius; }

    // A point of the zone (clamped to radius - 1 from the centre) as a
    // light vector.
    Vector ThumbToVector(double x, double y) const;
    // Where a light vector's thumb sits. A light in or behind the picture
    // plane (z <= 0), which the zone cannot show, sits on the rim; the
    // point never leaves the zone.
    void VectorToThumb(const Vector& light, int32_t& x, int32_t& y) const;

    static Vector AngleAltitudeToVector(double angle, double altitude);
    // Degrees, truncated; a z beyond -1..1 counts as its bound.
    static void VectorToAngleAltitude(const Vector& light, int32_t& angle, int32_t& altitude);

private:
    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_radius = 1.0;
};
