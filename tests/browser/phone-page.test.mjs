// The phone player page in headless Chromium against a real stream on loopback (tools/phone-serve):
// it loads with no outside request, Play schedules exactly the pushed frames, the status line
// follows the stream, Stop stops, and a lost stream is retried.

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

const phoneServe = process.env.PHONE_SERVE;
let server, lines, url, context, page, userDataDir;
const requests = [];

function nextLine() {
  return new Promise((resolve, reject) => {
    lines.once("line", resolve);
    server.once("exit", code => reject(new Error("phone-serve ended with " + code)));
  });
}

async function command(text) {
  server.stdin.write(text + "\n");
  return nextLine();
}

// Records every status text and every scheduled buffer (as 24-bit integers) in the page, with
// the audio clock as the page last read it before scheduling the buffer.
function capture() {
  window.__statuses = [];
  window.__pieces = [];
  const clock = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "currentTime");
  Object.defineProperty(BaseAudioContext.prototype, "currentTime", {
    configurable: true,
    get() { return (this.__lastRead = clock.get.call(this)); },
  });
  const original = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when, ...rest) {
    if (window.__pieces.length < 400) {
      const toInt = x => Math.round(x * 8388608);
      window.__pieces.push({
        when,
        now: this.context.__lastRead,
        left: Array.from(this.buffer.getChannelData(0), toInt),
        right: Array.from(this.buffer.getChannelData(1), toInt),
        rate: this.buffer.sampleRate,
      });
    }
    return original.call(this, when, ...rest);
  };
  document.addEventListener("DOMContentLoaded", () => {
    const st = document.getElementById("st");
    new MutationObserver(() => window.__statuses.push(st.textContent))
      .observe(st, { childList: true, characterData: true, subtree: true });
  });
}

const pieces = () => page.evaluate(() => window.__pieces.length);
const statuses = () => page.evaluate(() => window.__statuses.slice());
const status = () => page.textContent("#st");

async function waitUntil(condition, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await condition()) return;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  assert.fail("timed out waiting for " + what);
}

before(async () => {
  assert.ok(phoneServe, "PHONE_SERVE names the phone-serve tool");
  server = spawn(phoneServe, ["--address", "127.0.0.1"], { stdio: ["pipe", "pipe", "inherit"] });
  lines = createInterface({ input: server.stdout });
  url = await nextLine();
  assert.match(url, /^http:\/\/127\.0\.0\.1:81[2-4]\d\/[a-z2-9]{8}\/$/);

  userDataDir = mkdtempSync(join(tmpdir(), "tonmirra-chromium-"));
  context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--autoplay-policy=no-user-gesture-required"],
  });
  context.on("request", request => requests.push(request.url()));
  await context.addInitScript(capture);
  page = await context.newPage();
});

after(async () => {
  await context?.close();
  if (server) {
    server.stdin.end();
    await new Promise(resolve => server.exitCode !== null ? resolve() : server.once("exit", resolve));
  }
  if (userDataDir) rmSync(userDataDir, { recursive: true, force: true });
});

test("the page loads with its texts and asks nothing from outside", async () => {
  const response = await page.goto(url.slice(0, -1)); // follows the redirect to the slash
  assert.equal(response.status(), 200);
  assert.equal(page.url(), url);
  assert.equal(await page.title(), "Tonmirra Phone Test");
  assert.equal(await page.textContent("#go"), "Play");
  assert.equal(await status(), "Tap Play to listen.");
  const text = await page.textContent("body");
  for (const expected of ["VALDOREN AUDIO · TONMIRRA", "Phone Test", "48 kHz · 24-bit · uncompressed",
                          "No sound? Turn off the silent switch and turn up the volume.",
                          "Keep this page open while you listen. It plays what you hear in Tonmirra, about half a second behind."])
    assert.ok(text.includes(expected), expected);
});

test("Play schedules exactly the pushed frames, back to back", async () => {
  await page.click("#go");
  assert.equal(await page.textContent("#go"), "Stop");
  await waitUntil(async () => (await pieces()) >= 12, "twelve pieces");
  assert.match(await status(), /^Playing( \(phone output [\d.]+ kHz\))?$/);

  const seen = await statuses();
  assert.deepEqual(seen.slice(0, 2), ["Connecting…", "Waiting for audio… (press play in your DAW)"]);
  assert.ok(seen.includes("Playing"), seen.join(" | "));

  const captured = await page.evaluate(() => window.__pieces.slice(0, 12));
  let expectedIndex = null;
  for (const [n, piece] of captured.entries()) {
    assert.equal(piece.rate, 48000);
    assert.equal(piece.left.length, 2400);
    const first = piece.left[0] + 2097152;
    if (expectedIndex !== null) assert.equal(first, expectedIndex % 4194304, "piece " + n + " follows on");
    for (let i = 0; i < 2400; ++i) {
      assert.equal(piece.left[i], ((first + i) % 4194304) - 2097152, "piece " + n + " frame " + i);
      assert.equal(piece.right[i], -piece.left[i] - 1, "piece " + n + " frame " + i);
    }
    expectedIndex = first + 2400;
  }

  // The first piece starts the lead of 0.35 s after the page read the clock; each next one starts
  // where the last one ends.
  const lead = captured[0].when - captured[0].now;
  assert.ok(Math.abs(lead - 0.35) < 1e-6, "lead " + lead);
  for (let n = 1; n < captured.length; ++n)
    assert.ok(Math.abs(captured[n].when - captured[n - 1].when - 0.05) < 1e-6, "piece " + n);
  assert.equal(await command("clients"), "1");
});

test("a lost stream is retried and plays again", async () => {
  const streamRequests = () => requests.filter(r => r === url + "stream").length;
  const requestsBefore = streamRequests();
  await page.evaluate(() => { window.__statuses.length = 0; });

  assert.equal(await command("drop"), "dropped");
  await waitUntil(async () => (await statuses()).includes("Lost the connection. Trying again…"), "the lost status");
  await waitUntil(async () => streamRequests() > requestsBefore, "a new stream request");
  const countAfterRetry = await pieces();
  await waitUntil(async () => (await pieces()) > countAfterRetry + 4, "pieces after the retry");
  assert.equal(await status(), "Playing");
  assert.equal(await command("clients"), "1");
});

test("Stop stops", async () => {
  await page.click("#go");
  assert.equal(await page.textContent("#go"), "Play");
  assert.equal(await status(), "Stopped.");
  await waitUntil(async () => (await command("clients")) === "0", "the phone to leave");
  const count = await pieces();
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.equal(await pieces(), count);
  assert.equal(await status(), "Stopped.");
});

test("nothing was requested from outside the stream's address", () => {
  assert.ok(requests.length >= 3);
  const tokenPath = url.slice(0, -1);
  for (const request of requests) assert.ok(request === tokenPath || request.startsWith(url), request);
});
