/*
 * Turns a file reference into a name, a path or JSON, and reads that JSON back. Each conversion
 * visits the variant with one lambda per kind. The "kind" text picks the alternative again on
 * reading, so the texts written and those compared must stay equal. A value that fits none of them
 * ends as an OtherFile.
 */
#include "core/models/audio_file.h"

#include "core/models/record_json.h"

namespace velto {

namespace {
// Joins the lambdas into one overloaded visitor; an AudioFile alternative that no lambda accepts
// fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

QString fileDisplayName(const AudioFile &file)
{
    // The split always yields at least one part, so last() is valid: "/a/kick.wav" gives
    // "kick.wav", and "/a/" gives an empty name.
    return std::visit(Overloaded{
                          [](const ExtendedFile &f) { return f.name; },
                          [](const PickedFile &f) { return f.name; },
                          [](const FileEntry &f) { return f.path.split(QLatin1Char('/')).last(); },
                          [](const OtherFile &f) { return f.text; },
                      },
                      file);
}

QString fileDisplayPath(const AudioFile &file)
{
    return std::visit(Overloaded{
                          [](const ExtendedFile &f) { return f.path; },
                          [](const PickedFile &f) { return f.path; },
                          [](const FileEntry &f) { return f.path; },
                          [](const OtherFile &f) { return f.text; },
                      },
                      file);
}

Json audioFileToJson(const AudioFile &file)
{
    auto form = [](const char *kind, const QString &name, const QString &path) {
        Json j = Json::object();
        j["kind"] = kind;
        j["name"] = name;
        j["path"] = path;
        return j;
    };
    return std::visit(Overloaded{
                          [&](const ExtendedFile &f) { return form("extended", f.name, f.path); },
                          [&](const PickedFile &f) { return form("picked", f.name, f.path); },
                          [&](const FileEntry &f) {
                              // The name is derived from the path here, and reading an "entry"
                              // back ignores it.
                              return form("entry", fileDisplayName(AudioFile(f)), f.path);
                          },
                          [](const OtherFile &f) { return Json(f.text); },
                      },
                      file);
}

AudioFile audioFileFromJson(const Json &j)
{
    // A bare string is the form written for OtherFile, so its text comes back unchanged.
    if (j.is_string())
        return OtherFile{QString::fromStdString(j.get<std::string>())};
    if (j.is_object()) {
        const Json *kind = field::find(j, "kind");
        const Json *path = field::find(j, "path");
        if (kind && kind->is_string() && path && path->is_string()) {
            const QString k = QString::fromStdString(kind->get<std::string>());
            const QString p = QString::fromStdString(path->get<std::string>());
            const Json *name = field::find(j, "name");
            // Only kind and path are required; a missing or non-text name becomes empty.
            const QString n = name && name->is_string() ? QString::fromStdString(name->get<std::string>())
                                                        : QString();
            if (k == QLatin1String("extended"))
                return ExtendedFile{n, p};
            // PickedFile declares path before name, the reverse of ExtendedFile; both are QString,
            // so a swap would still compile.
            if (k == QLatin1String("picked"))
                return PickedFile{p, n};
            if (k == QLatin1String("entry"))
                return FileEntry{p};
        }
    }
    return OtherFile{json::dump(j)};
}

} // namespace velto
