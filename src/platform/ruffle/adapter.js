// Glimmerdeck's Flash player on Ruffle's web API. The C++ side calls
// glimmerdeck.load / play / pause / setCursorHidden; every workaround for what
// Ruffle does not offer (loop off, rewind, stop) lives here, written for one
// Ruffle version and refusing any other.
"use strict";

(function () {
    const RUFFLE_VERSION = "0.6.0";

    const source = window.RufflePlayer && window.RufflePlayer.newest ? window.RufflePlayer.newest() : null;
    const foundVersion = source ? String(source.version) : "none";
    // The version may carry build metadata after a "+" (the build date).
    const versionOk = foundVersion.split("+")[0] === RUFFLE_VERSION;

    let player = null;
    let movieUrl = null;   // the file the cached bytes came from
    let movieBytes = null; // the movie as read from disk
    let loadSerial = 0;    // a newer load makes an older one's late steps void
    let startTime = 0;
    let lastStartMs = -1;

    function showProblem(text) {
        const box = document.getElementById("problem");
        box.textContent = text;
        box.style.display = "block";
    }

    function stage() {
        if (!player) {
            player = source.createPlayer();
            document.getElementById("stage").appendChild(player);
            // Ruffle shows a play button over a paused movie; a stopped
            // Flash movie just holds its frame.
            if (player.shadowRoot) {
                const style = document.createElement("style");
                style.textContent = "#play-button { display: none !important; }";
                player.shadowRoot.appendChild(style);
            }
            player.addEventListener("loadedmetadata", () => {
                lastStartMs = performance.now() - startTime;
            });
        }
        return player;
    }

    // XMLHttpRequest reads file: URLs in this page; fetch does not.
    function readFile(url) {
        return new Promise((resolve, reject) => {
            const request = new XMLHttpRequest();
            request.open("GET", url);
            request.responseType = "arraybuffer";
            request.onload = () => {
                if (request.response && request.response.byteLength > 0)
                    resolve(new Uint8Array(request.response));
                else
                    reject(new Error("cannot read " + url));
            };
            request.onerror = () => reject(new Error("cannot read " + url));
            request.send();
        });
    }

    function decodeBase64(text) {
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i)
            bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    async function inflate(bytes) {
        const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
        return new Uint8Array(await new Response(stream).arrayBuffer());
    }

    // Ruffle has no loop switch: a movie that must stay on its last frame is
    // given a copy with a stop action in that frame. Only the plain and zlib
    // forms can be rewritten here; an LZMA movie, or one whose tags cannot be
    // followed, is played as it is.
    async function withoutLoop(bytes) {
        const signature = String.fromCharCode(bytes[0], bytes[1], bytes[2]);
        let body;
        if (signature === "FWS")
            body = bytes.subarray(8);
        else if (signature === "CWS")
            body = await inflate(bytes.subarray(8));
        else
            return bytes;
        const rectBits = body[0] >> 3;
        let offset = Math.ceil((5 + 4 * rectBits) / 8) + 4;
        let lastShowFrame = -1;
        while (offset + 2 <= body.length) {
            const codeAndLength = body[offset] | (body[offset + 1] << 8);
            const code = codeAndLength >> 6;
            let length = codeAndLength & 0x3f;
            let headerLength = 2;
            if (length === 0x3f) {
                if (offset + 6 > body.length)
                    return bytes;
                length = (body[offset + 2] | (body[offset + 3] << 8) | (body[offset + 4] << 16) | (body[offset + 5] << 24)) >>> 0;
                headerLength = 6;
            }
            if (code === 1)
                lastShowFrame = offset;
            if (code === 0)
                break;
            offset += headerLength + length;
        }
        if (lastShowFrame < 0 || offset > body.length)
            return bytes;
        const stopTag = [(12 << 6 | 2) & 0xff, (12 << 6 | 2) >> 8, 0x07, 0x00]; // DoAction: Stop, end of actions
        const length = 8 + body.length + stopTag.length;
        const out = new Uint8Array(length);
        out.set([0x46, 0x57, 0x53, bytes[3], length & 0xff, (length >> 8) & 0xff, (length >> 16) & 0xff, (length >>> 24) & 0xff]);
        out.set(body.subarray(0, lastShowFrame), 8);
        out.set(stopTag, 8 + lastShowFrame);
        out.set(body.subarray(lastShowFrame), 8 + lastShowFrame + stopTag.length);
        return out;
    }

    // Without WebGL (software X servers) Ruffle would try its WebGL
    // renderers on every load before falling back to the canvas one.
    const webglAvailable = (() => {
        const probe = document.createElement("canvas");
        return !!(probe.getContext("webgl2") || probe.getContext("webgl"));
    })();

    function colourName(colour) {
        return colour < 0 ? null : "#" + (colour & 0xffffff).toString(16).padStart(6, "0");
    }

    window.glimmerdeck = {
        versionOk: versionOk,
        foundVersion: foundVersion,

        // Loads the movie at url with the options and plays it (or holds it
        // on its first frame when options.play is false). The movie's bytes
        // come with the options (options.data, base64) or are read from url
        // when they do not; without either, the bytes of the last load are
        // used again (options.reread forces a read). Rewinding is loading
        // again: Ruffle offers no way back to the first frame, and its load()
        // always replaces the player's instance (the compiled core is kept).
        load: async function (url, options) {
            if (!versionOk) {
                showProblem("This Flash player was written for Ruffle " + RUFFLE_VERSION + ", but Ruffle " + foundVersion + " is installed.");
                return;
            }
            const serial = ++loadSerial;
            startTime = performance.now();
            lastStartMs = -1;
            if (options.data !== undefined) {
                movieUrl = url;
                try {
                    movieBytes = decodeBase64(options.data);
                } catch (e) {
                    movieBytes = null;
                    movieUrl = null;
                }
            } else if (url !== movieUrl || options.reread) {
                movieBytes = null;
                movieUrl = url;
                try {
                    movieBytes = await readFile(url);
                } catch (e) {
                    movieUrl = null;
                }
            }
            if (serial !== loadSerial)
                return;
            const target = stage();
            if (!movieBytes) {
                // Nothing to show but the background.
                target.pause && target.pause();
                target.style.visibility = "hidden";
                return;
            }
            target.style.visibility = "visible";
            const data = options.loop ? movieBytes : await withoutLoop(movieBytes);
            if (serial !== loadSerial)
                return;
            await target.load({
                data: data,
                allowNetworking: "none",
                allowScriptAccess: false,
                openUrlMode: "deny",
                autoplay: "on",
                unmuteOverlay: "hidden",
                splashScreen: false,
                letterbox: "off",
                warnOnUnsupportedContent: false,
                showSwfDownload: false,
                contextMenu: options.menu ? "on" : "off",
                menu: options.menu,
                quality: options.quality,
                backgroundColor: colourName(options.background),
                logLevel: "error",
                preferredRenderer: webglAvailable ? null : "canvas",
            });
            if (serial === loadSerial && !options.play)
                target.pause();
        },

        // Shows nothing but the page's background.
        clear: function () {
            ++loadSerial;
            if (player) {
                player.pause();
                player.style.visibility = "hidden";
            }
        },

        play: function () {
            if (player)
                player.play();
        },

        pause: function () {
            if (player)
                player.pause();
        },

        setCursorHidden: function (hidden) {
            document.body.classList.toggle("nocursor", hidden);
        },

        // Milliseconds from the last load call to the movie's first data, -1 until then.
        lastStartMs: function () {
            return lastStartMs;
        },
    };
})();
