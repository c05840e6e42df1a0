/*
 * Hands the sink three text files: the default settings, and the help page once per language
 * order.
 */
#include "tools/resgen/ResourceSink.h"
#include "tools/resgen/documents/DefaultSettings.h"
#include "tools/resgen/documents/HelpDocument.h"

void GenerateDocuments(ResourceSink& sink) {
    sink.AddTextFile("Zanbit.ini", DefaultSettings::FileText());
    sink.AddTextFile("Zanbit.html", HelpDocument::Html());
    sink.AddTextFile("Zanbit-en.html", HelpDocument::EnglishFirstHtml());
}
