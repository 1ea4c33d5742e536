#pragma once
// The pictures a library carries: its image records (name, size, transparency) and the PNG files
// compiled into the library as Qt resources under ":/<library>/". A collection is published to
// the whole process (NS_Utilities::ImageSource) from the library's static initialisation until its
// static destruction at unload. vela_add_image_collection (ImageCollection.cmake) makes one per
// library from its images folder.

#include "utilities/ImageSource.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <span>

struct ImageRecord {
    const char* name;
    int width;
    int height;
    bool alpha;
};

class ImageCollection : public NS_Utilities::ImageSource {
public:
    ImageCollection(const char* library, std::span<const ImageRecord> records);
    ~ImageCollection() override;
    ImageCollection(const ImageCollection&) = delete;
    ImageCollection& operator=(const ImageCollection&) = delete;

    // The picture of the record named exactly `name`, read once and kept; a null image for a name
    // the collection does not hold, or for a picture that does not match its record.
    QImage image(const QString& name) const override;

    QString library() const { return library_; }
    std::span<const ImageRecord> records() const { return records_; }

private:
    const QString library_;
    const std::span<const ImageRecord> records_;
    mutable QMutex mutex_;
    mutable QHash<QString, QImage> read_;
};
