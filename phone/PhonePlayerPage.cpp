/*
 * Holds the player page as one raw UTF-8 string literal and hands it out as a view into it. The
 * page's script, on a click, opens an audio context and loops fetching "stream" relative to the
 * page. It cuts the incoming bytes into pieces of 2400 stereo frames and schedules each piece as a
 * buffer on the context's clock. A run counter, bumped by both start and stop, makes any older
 * loop end at its next check, and a lost connection is tried again after a second.
 */
#include "PhonePlayerPage.h"

namespace tn
{

// In the script, each 6-byte frame is left then right, each a 24-bit little-endian integer;
// shifting left and then right by 8 sign-extends it, so bytes FF FF FF give -1 / 8388608. A piece
// is 2400 frames (50 ms at 48 kHz, 14400 bytes), and bytes past the last whole piece are put in
// front of the next read. Scheduling restarts 0.35 s ahead whenever it has fallen within 20 ms of
// the clock (the first piece, since playAt is reset to 0, or an underrun), and a piece that would
// start more than 1 s ahead is dropped.
static const char playerPage[] = u8R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, viewport-fit=cover">
<meta name="theme-color" content="#0d0d0d">
<title>Tonmirra Phone Test</title>
<style>
html, body { margin: 0; height: 100%; }
body { background: #0d0d0d; color: #f2f2f2; font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif;
       display: flex; align-items: center; justify-content: center; text-align: center; }
main { display: flex; flex-direction: column; align-items: center; gap: 14px; margin: 24px; }
.brand { font-size: 12px; letter-spacing: 0.14em; color: #8a8a8a; }
h1 { font-size: 28px; font-weight: 600; margin: 0; }
#go { width: 168px; height: 168px; border-radius: 50%; border: 2px solid #FFB53F; background: #FFB53F; color: #111;
      font: 600 24px system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; cursor: pointer; margin: 12px 0; }
#go.on { background: #2a2a2a; color: #f2f2f2; border: 2px solid #FFB53F; }
#st { min-height: 1.45em; }
.format { color: #FFB53F; font-size: 14px; }
.tip { color: #8a8a8a; font-size: 13px; max-width: 320px; margin: 0; }
</style>
</head>
<body>
<main>
<div class="brand">VALDOREN AUDIO &middot; TONMIRRA</div>
<h1>Phone Test</h1>
<button id="go" type="button">Play</button>
<div id="st">Tap Play to listen.</div>
<div class="format">48 kHz &middot; 24-bit &middot; uncompressed</div>
<p class="tip">No sound? Turn off the silent switch and turn up the volume.</p>
<p class="tip">Keep this page open while you listen. It plays what you hear in Tonmirra, about half a second behind.</p>
</main>
<script>
"use strict";
const RATE = 48000, FRAME_BYTES = 6, PIECE_FRAMES = 2400, PIECE_BYTES = PIECE_FRAMES * FRAME_BYTES;
const LEAD = 0.35, MAX_LEAD = 1.0;
const go = document.getElementById("go"), st = document.getElementById("st");
let ctx = null, playing = false, run = 0, controller = null, playAt = 0;
const sources = new Set();

function status(text) { st.textContent = text; }

function makeContext() {
  const Context = window.AudioContext || window.webkitAudioContext;
  try { return new Context({ sampleRate: RATE, latencyHint: "playback" }); }
  catch (e) { return new Context(); }
}

function sample(bytes, p) {
  return ((bytes[p] | (bytes[p + 1] << 8) | (bytes[p + 2] << 16)) << 8 >> 8) / 8388608;
}

function playPiece(bytes, offset) {
  const buffer = ctx.createBuffer(2, PIECE_FRAMES, RATE);
  const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  for (let i = 0, p = offset; i < PIECE_FRAMES; ++i, p += FRAME_BYTES) {
    left[i] = sample(bytes, p);
    right[i] = sample(bytes, p + 3);
  }
  const now = ctx.currentTime;
  if (playAt < now + 0.02) playAt = now + LEAD;
  else if (playAt > now + MAX_LEAD) return;
  const source = ctx.createBufferSource();
  source.buffer = buffer;
  source.connect(ctx.destination);
  source.onended = () => sources.delete(source);
  sources.add(source);
  source.start(playAt);
  playAt += PIECE_FRAMES / RATE;
  status("Playing" + (ctx.sampleRate !== RATE ? " (phone output " + ctx.sampleRate / 1000 + " kHz)" : ""));
}

async function streamLoop(myRun) {
  while (playing && run === myRun) {
    status("Connecting…");
    controller = new AbortController();
    try {
      const response = await fetch("stream", { cache: "no-store", signal: controller.signal });
      if (!response.ok || !response.body) throw new Error("no stream");
      playAt = 0;
      status("Waiting for audio… (press play in your DAW)");
      const reader = response.body.getReader();
      let rest = new Uint8Array(0);
      for (;;) {
        const { done, value } = await reader.read();
        if (done || run !== myRun) break;
        let bytes = value;
        if (rest.length > 0) {
          bytes = new Uint8Array(rest.length + value.length);
          bytes.set(rest);
          bytes.set(value, rest.length);
        }
        let offset = 0;
        for (; bytes.length - offset >= PIECE_BYTES; offset += PIECE_BYTES) playPiece(bytes, offset);
        rest = bytes.slice(offset);
      }
    } catch (e) {}
    if (! playing || run !== myRun) return;
    status("Lost the connection. Trying again…");
    await new Promise(resolve => setTimeout(resolve, 1000));
  }
}

function start() {
  if (! ctx) ctx = makeContext();
  try { if (navigator.audioSession) navigator.audioSession.type = "playback"; } catch (e) {}
  const resumed = ctx.resume();
  if (resumed && resumed.catch) resumed.catch(() => {});
  playing = true;
  go.textContent = "Stop";
  go.classList.add("on");
  streamLoop(++run);
}

function stop() {
  playing = false;
  ++run;
  if (controller) controller.abort();
  for (const source of sources) { try { source.stop(); } catch (e) {} }
  sources.clear();
  go.textContent = "Play";
  go.classList.remove("on");
  status("Stopped.");
}

go.addEventListener("click", () => { if (playing) stop(); else start(); });
</script>
</body>
</html>
)PAGE";

// The view points into static storage, so it stays valid for as long as the program runs.
std::string_view getPlayerPage()
{
    // sizeof counts the literal's terminating NUL, which the minus one leaves out of the view.
    return { playerPage, sizeof (playerPage) - 1 };
}

} // namespace tn
