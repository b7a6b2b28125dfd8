#pragma once

// A photo-like 4000 x 3000 JPEG (quality 90) for the benchmarks: smooth light
// falling over the frame, sharp shapes and sensor-like noise, so the file
// holds about as much entropy as a real photo (a plain gradient would decode
// unrealistically fast). seed varies the shapes and the noise.
#include "imaging/jpegencoder.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <random>

namespace gd::bench {

inline QByteArray syntheticPhotoJpeg(unsigned seed = 12)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-10, 10);
    const int stripeX = 97 + int(seed % 7) * 3;
    const int stripeY = 61 + int(seed % 5) * 4;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = noise(random);
            const int stripe = ((x / stripeX) + (y / stripeY)) % 5 == 0 ? 60 : 0;
            row[x] = qRgb(std::clamp(x * 200 / 4000 + 30 + n + stripe, 0, 255),
                          std::clamp(y * 180 / 3000 + 40 + n, 0, 255),
                          std::clamp(220 - (x + y) * 150 / 7000 + n - stripe, 0, 255));
        }
    }
    return encodeJpeg(image, 90);
}

} // namespace gd::bench
