/*
 * Writes camera records as the camera list's JSON text. Each record becomes an object holding its
 * name and id as UTF-8 and its media as objects, all under a "cameras" array. jsoncpp writes the
 * tree, and the text comes back as a wide string.
 */
#include "CameraList.h"

#include <QString>

#include <json/json.h>

const char *CameraList::mediaTypeName(CameraMediaType type)
{
    switch (type) {
    case CameraMediaType::Argb32:
        return "MediaType_ARGB32";
    case CameraMediaType::Rgb32:
        return "MediaType_RGB32";
    case CameraMediaType::Nv12:
        return "MediaType_NV12";
    case CameraMediaType::Yuy2:
        return "MediaType_YUY2";
    case CameraMediaType::Uyvy:
        return "MediaType_UYVY";
    case CameraMediaType::Mjpg:
        return "MediaType_MJPG";
    case CameraMediaType::H264:
        return "MediaType_H264";
    // Unknown, and any value outside the enum, falls through to "MediaType_Unknown".
    case CameraMediaType::Unknown:
        break;
    }
    return "MediaType_Unknown";
}

std::wstring CameraList::toJson(const std::vector<CameraRecord> &records)
{
    Json::Value cameras(Json::arrayValue);
    for (const CameraRecord &r : records) {
        Json::Value device(Json::objectValue);
        // Wide strings go through QString to UTF-8 because jsoncpp string values are UTF-8 bytes.
        device["friendlyName"] = QString::fromStdWString(r.friendlyName).toUtf8().toStdString();
        device["hardwareId"] = QString::fromStdWString(r.hardwareId).toUtf8().toStdString();
        Json::Value medias(Json::arrayValue);
        for (const CameraMedia &m : r.medias) {
            Json::Value media(Json::objectValue);
            // The values are written as stored; enumCameras fills rateDen from the device's
            // interval numerator, so an interval of 1/30 s gives frameRate_num 30 and
            // frameRate_den 1.
            media["frameRate_den"] = Json::UInt(m.rateDen);
            media["frameRate_num"] = Json::UInt(m.rateNum);
            media["height"] = Json::UInt(m.height);
            media["mediaType"] = mediaTypeName(m.type);
            media["width"] = Json::UInt(m.width);
            medias.append(media);
        }
        device["medias"] = medias;
        cameras.append(device);
    }
    Json::Value root(Json::objectValue);
    root["cameras"] = cameras;

    Json::StreamWriterBuilder builder;
    // No comments are written, and each level of nesting is indented by three spaces.
    builder["commentStyle"] = "None";
    builder["indentation"] = "   ";
    const std::string text = Json::writeString(builder, root);
    // The UTF-8 text is decoded back into a wide string for the caller.
    return QString::fromUtf8(text.data(), int(text.size())).toStdWString();
}
