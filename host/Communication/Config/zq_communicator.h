#pragma once
// A transport-neutral link over the message codec, for a program that speaks the sensor protocol
// on either side: one send function per kind encodes a record and hands the bytes to the send
// callback; one receive function decodes a message and calls the callback of its kind. No framing:
// carrying the bytes is the callback's business.
//
// The layer keeps module-level state (one encode buffer, one set of callbacks) and no lock, so it
// serves one link, used by one thread at a time.

#include "zq_protocol.h"

#include <cstdint>

// Receives every encoded message; its result is the send function's result.
using zq_comm_tx_fn_t = int (*)(const uint8_t* bytes, uint16_t length);

// One callback per kind, each given the decoded record; an empty entry skips the kind.
// The order is the layer's own (pad_config_list comes before pad_remove).
struct zq_comm_rx_fns_t {
    int (*hello)(zq_comm_hello_t*);
    int (*status_static)(zq_comm_status_static_t*);
    int (*status_dynamic)(zq_comm_status_dynamic_t*);
    int (*crash_dump)(zq_comm_crash_dump_t*);
    int (*pad_config_set)(zq_comm_pad_config_set_t*);
    int (*pad_config_get)(zq_comm_pad_config_t*);
    int (*pad_config_list)(zq_comm_pad_config_list_t*);
    int (*pad_remove)(zq_comm_pad_slot_t*);
    int (*kit_config_set)(zq_comm_kit_config_t*);
    int (*kit_config_get)(zq_comm_kit_config_t*);
    int (*config_hash_get)(zq_comm_config_hash_get_t*);
    int (*config_commit)(zq_comm_id_only_t*);
    int (*config_load)(zq_comm_id_only_t*);
    int (*enter_dfu)(zq_comm_id_only_t*);
    int (*reset)(zq_comm_id_only_t*);
    int (*debug)(zq_comm_debug_t*);
    int (*error)(zq_comm_error_t*);
};

constexpr int ZQ_COMM_TX_BUFFER_SIZE = 256;

void zq_comm_set_tx_fn(zq_comm_tx_fn_t fn);
// The table is used in place, not copied: it must outlive its use.
void zq_comm_set_rx_fns(const zq_comm_rx_fns_t* fns);
void zq_comm_set_rx_user_data(void* userData);
void* zq_comm_get_rx_user_data();
void zq_comm_set_tx_user_data(void* userData);
void* zq_comm_get_tx_user_data();

// The encode buffer that every send function writes into.
const uint8_t* zq_comm_tx_buffer();

// Send functions: encode the record in `form` (the codec stores the kind's id in it). A negative
// codec result is returned unchanged; otherwise the send callback's result, or the encoded length
// when no callback is set.
int zq_comm_tx_hello(zq_comm_form_t form, zq_comm_hello_t* message);
int zq_comm_tx_status_static(zq_comm_form_t form, zq_comm_status_static_t* message);
int zq_comm_tx_status_dynamic(zq_comm_form_t form, zq_comm_status_dynamic_t* message);
int zq_comm_tx_crash_dump(zq_comm_form_t form, zq_comm_crash_dump_t* message);
int zq_comm_tx_pad_config_set(zq_comm_form_t form, zq_comm_pad_config_set_t* message);
int zq_comm_tx_pad_config_get(zq_comm_form_t form, zq_comm_pad_config_t* message);
int zq_comm_tx_pad_config_list(zq_comm_form_t form, zq_comm_pad_config_list_t* message);
int zq_comm_tx_pad_remove(zq_comm_form_t form, zq_comm_pad_slot_t* message);
int zq_comm_tx_kit_config_set(zq_comm_form_t form, zq_comm_kit_config_t* message);
int zq_comm_tx_kit_config_get(zq_comm_form_t form, zq_comm_kit_config_t* message);
int zq_comm_tx_config_hash_get(zq_comm_form_t form, zq_comm_config_hash_get_t* message);
int zq_comm_tx_config_commit(zq_comm_form_t form, zq_comm_id_only_t* message);
int zq_comm_tx_config_load(zq_comm_form_t form, zq_comm_id_only_t* message);
int zq_comm_tx_enter_dfu(zq_comm_form_t form, zq_comm_id_only_t* message);
int zq_comm_tx_reset(zq_comm_form_t form, zq_comm_id_only_t* message);
int zq_comm_tx_debug(zq_comm_form_t form, zq_comm_debug_t* message);
int zq_comm_tx_error(zq_comm_form_t form, zq_comm_error_t* message);

// Builds the record from the arguments; the reply form's fifth byte is 0.
int zq_comm_tx_hello_para(zq_comm_form_t form, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
// Builds the record from the slot; every other field is 0.
int zq_comm_tx_pad_config_get_para(zq_comm_form_t form, uint8_t slot);

// Decodes `form` of the message in `bytes` (its kind chosen by the first byte) into a zeroed
// record and calls the kind's callback, returning its result, or the decoded length when there is
// no callback. -1 for missing bytes or an unknown id, -2 for an empty or short message, and any
// other negative codec result unchanged. A crash dump cannot be received here (its record has no
// dump buffer): -1.
int zq_comm_handle_rx_raw(zq_comm_form_t form, const uint8_t* bytes, uint16_t length);
