#pragma once
/* The runtime's dynamically linked API: a C table of named entry points that the app library
 * hands to the host program (InitializeScriptApi). The host binds the entries it needs by name.
 * Everything here is plain C so that both sides agree on the layout without sharing C++ types. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KELVANTO_SCRIPT_API_MAJOR_VERSION 2
#define KELVANTO_SCRIPT_API_MINOR_VERSION 0

/* Name of the entry point that posts a message to a port: KelvantoPostToPortFunction. */
#define KELVANTO_SCRIPT_API_POST_TO_PORT "PostToPort"

typedef enum KelvantoPortValueKind {
    KelvantoPortValueInt32 = 1,
    KelvantoPortValueDouble = 2,
    KelvantoPortValueBool = 3,
    KelvantoPortValueText = 4
} KelvantoPortValueKind;

/* One element of a port message. Only the field that matches `kind` is read; `text` is a
 * NUL-terminated UTF-8 string. */
typedef struct KelvantoPortValue {
    int32_t kind;
    int32_t int32Value;
    double doubleValue;
    int32_t boolValue;
    const char* text;
} KelvantoPortValue;

/* A port message is an array of values; by convention element 0 is the message name. */
typedef struct KelvantoPortMessage {
    int32_t count;
    const KelvantoPortValue* values;
} KelvantoPortMessage;

/* Copies the whole message during the call and delivers it on the message thread. Callable from
 * any thread. Returns 1 when the message was queued, 0 when the port does not exist or the
 * message is malformed. */
typedef int32_t (*KelvantoPostToPortFunction)(int64_t port, const KelvantoPortMessage* message);

typedef struct KelvantoScriptApiEntry {
    const char* name;
    void* function;
} KelvantoScriptApiEntry;

typedef struct KelvantoScriptApiData {
    int32_t majorVersion;
    int32_t minorVersion;
    int32_t entryCount;
    const KelvantoScriptApiEntry* entries;
} KelvantoScriptApiData;

/* The process's one API table. */
const KelvantoScriptApiData* KelvantoScriptApiGetData(void);

/* Finds an entry point by name in a table; NULL when the table or the entry is missing. */
void* KelvantoScriptApiFindEntry(const KelvantoScriptApiData* data, const char* name);

#ifdef __cplusplus
}
#endif
