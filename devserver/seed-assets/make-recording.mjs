// Makes the demo bug report's recording once: six seconds of a canvas drawn like a cart page, recorded
// by Chromium's MediaRecorder as WebM. Run: node devserver/seed-assets/make-recording.mjs <out.webm>
import { chromium } from 'playwright';
import { writeFileSync } from 'node:fs';
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage();
await page.setContent('<canvas id=c width=320 height=200></canvas>');
const b64 = await page.evaluate(async () => {
  const c = document.getElementById('c');
  const g = c.getContext('2d');
  const stream = c.captureStream(10);
  const rec = new MediaRecorder(stream, { mimeType: 'video/webm;codecs=vp8', videoBitsPerSecond: 120000 });
  const chunks = [];
  rec.ondataavailable = (e) => chunks.push(e.data);
  const t0 = performance.now();
  const draw = () => {
    const t = (performance.now() - t0) / 1000;
    g.fillStyle = '#f6f4ef'; g.fillRect(0, 0, 320, 200);
    g.fillStyle = '#1d2733'; g.font = 'bold 16px sans-serif'; g.fillText('shop.northwind.test / cart', 12, 24);
    g.fillStyle = '#d9d4c7'; g.fillRect(12, 40, 296, 1);
    const items = t < 4 ? 3 : 0;
    g.font = '14px sans-serif';
    for (let i = 0; i < items; i++) { g.fillStyle = '#1d2733'; g.fillText(['Ethiopia Guji 250 g', 'Kenya AA 250 g', 'Paper filters x100'][i], 24, 70 + i * 26); }
    if (items === 0) { g.fillStyle = '#b3402a'; g.fillText('Your cart is empty', 24, 70); }
    g.fillStyle = t > 2.5 && t < 3.5 ? '#3e63dd' : '#6b7a8c'; g.fillRect(220, 150, 88, 30);
    g.fillStyle = '#fff'; g.fillText('Sign in', 238, 170);
    const x = 60 + Math.min(t, 3) * 60, y = 90 + Math.min(t, 3) * 22;
    g.fillStyle = '#000'; g.beginPath(); g.moveTo(x, y); g.lineTo(x + 10, y + 14); g.lineTo(x + 3, y + 12); g.fill();
  };
  const timer = setInterval(draw, 50);
  draw();
  rec.start(500);
  await new Promise((r) => setTimeout(r, 6000));
  rec.stop();
  await new Promise((r) => (rec.onstop = r));
  clearInterval(timer);
  const blob = new Blob(chunks, { type: 'video/webm' });
  const buf = new Uint8Array(await blob.arrayBuffer());
  let s = ''; for (const b of buf) s += String.fromCharCode(b);
  return btoa(s);
});
writeFileSync(process.argv[2], Buffer.from(b64, 'base64'));
await browser.close();
