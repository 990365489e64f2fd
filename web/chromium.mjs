// Debian's Chromium, headless, driven by puppeteer-core (which never
// downloads a browser), for the browser tests and the speed measurements:
// the web build served with its isolation headers and opened in a page.
//   QF_CHROMIUM   the browser (default /usr/bin/chromium)
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

export function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.QF_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // CI runs as root, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu'],
  });
}

// Serves webDir on a free port and opens it; resolves to { server, browser,
// page, url, close() } once the page has loaded (not yet its engine).
export async function openServed(webDir, { viewport, watch } = {}) {
  const server = await serve(webDir, 0);
  const browser = await launchChromium();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const page = await browser.newPage();
  if (watch) watch(page);
  if (viewport) await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return { server, browser, page, url, async close() { await browser.close(); server.close(); } };
}
