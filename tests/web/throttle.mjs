// A slow line between the browser and a local server, for the loading test: a TCP relay on a free
// local port in front of the server, with one downlink and one uplink that every connection shares
// (the page's and its service worker's alike, which the browser's own throttling does not slow), a
// bandwidth for each, and half a round trip of delay each way on top of a round trip to open a
// connection. It counts the bytes it delivers to the browser, with the time each arrived, and
// notes every request line it carries.
//
//   const link = await throttledLink(8123, { downBits: 1.6e6, upBits: 0.75e6, roundTripMs: 150 });
//   ... browser opens `http://127.0.0.1:${link.port}/` ...
//   link.bytesBy(Date.now()); link.requests; await link.close();
import net from 'node:net';

const PIECE = 8192;  // bytes: connections take turns on the line at this grain

export async function throttledLink(targetPort, { downBits = 1.6e6, upBits = 0.75e6, roundTripMs = 150 } = {}) {
  const lanes = {
    down: { bytesPerMs: downBits / 8 / 1000, freeAt: 0 },
    up: { bytesPerMs: upBits / 8 / 1000, freeAt: 0 },
  };
  const delivered = [];  // [time, bytes so far], in time order
  let total = 0;
  const requests = [];   // { at, line }
  const sockets = new Set();

  // One direction of one connection: its pieces in order, each sent on when it arrives.
  function stream(lane, openAt, to, arrived) {
    const queue = [];
    let timer = null;
    let ending = false;
    const deliver = () => {
      timer = null;
      while (queue.length && queue[0].arrives <= Date.now()) {
        const { piece } = queue.shift();
        if (to.destroyed) continue;
        to.write(piece);
        if (arrived) arrived(piece.length);
      }
      if (queue.length) timer = setTimeout(deliver, Math.max(1, queue[0].arrives - Date.now()));
      else if (ending) to.end();
    };
    // A piece leaves once the line is free (and the connection open), takes its size over the
    // bandwidth, and arrives half a round trip later.
    return {
      send(chunk) {
        for (let at = 0; at < chunk.length; at += PIECE) {
          const piece = chunk.subarray(at, at + PIECE);
          const leaves = Math.max(Date.now(), lane.freeAt, openAt);
          lane.freeAt = leaves + piece.length / lane.bytesPerMs;
          queue.push({ piece, arrives: lane.freeAt + roundTripMs / 2 });
        }
        if (!timer) timer = setTimeout(deliver, Math.max(1, queue[0].arrives - Date.now()));
      },
      // Ends `to` once everything sent before has arrived.
      end() {
        ending = true;
        if (!timer) deliver();
      },
    };
  }

  const server = net.createServer((browser) => {
    const openAt = Date.now() + roundTripMs;
    const host = net.connect(targetPort, '127.0.0.1');
    sockets.add(browser);
    sockets.add(host);
    const up = stream(lanes.up, openAt, host);
    const down = stream(lanes.down, openAt, browser, (bytes) => {
      total += bytes;
      delivered.push([Date.now(), total]);
    });
    browser.on('data', (chunk) => {
      for (const m of chunk.toString('latin1').matchAll(/^(GET|HEAD|POST) (\S+)/gm)) requests.push({ at: Date.now(), line: `${m[1]} ${m[2]}` });
      up.send(chunk);
    });
    host.on('data', (chunk) => down.send(chunk));
    browser.on('end', () => up.end());
    host.on('end', () => down.end());
    for (const s of [browser, host]) {
      s.on('error', () => { browser.destroy(); host.destroy(); });
      s.on('close', () => sockets.delete(s));
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

  return {
    port: server.address().port,
    requests,
    // Bytes delivered to the browser up to `time` (ms since the epoch, as Date.now()).
    bytesBy(time) {
      let bytes = 0;
      for (const [at, sum] of delivered) {
        if (at > time) break;
        bytes = sum;
      }
      return bytes;
    },
    get bytes() { return total; },
    async close() {
      for (const s of sockets) s.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
