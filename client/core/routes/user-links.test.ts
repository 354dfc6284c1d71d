import { describe, expect, it, vi } from 'vitest';
import { fileIdOf, imageWidth, keptAddress, openUserLink } from './user-links';

const fileId = '0f8fad5b-d9cb-469f-a165-70867728950e';

describe('links in user content', () => {
  it.each([
    ['https://example.org/a?b=c', false, 'https://example.org/a?b=c'],
    ['http://example.org', false, 'http://example.org'],
    ['mailto:ada@example.org', false, 'mailto:ada@example.org'],
    ['HTTPS://EXAMPLE.ORG', false, 'HTTPS://EXAMPLE.ORG'],
    ['javascript:alert(1)', true, ''],
    [' javascript:alert(1)', true, ''],
    ['data:text/html,<b>x</b>', true, ''],
    ['/w/acme/p/STO/home', true, ''],
    ['#top', true, ''],
    ['ftp://example.org', true, ''],
    [`dovrel-file:${fileId}`, true, `dovrel-file:${fileId}`],
    [`dovrel-file:${fileId}`, false, ''],
    [`dovrel-file:${fileId}0`, true, ''],
    ['dovrel-file:short', true, ''],
    ['dovrel-file:../../../../../etc/passwd/../../../x', true, ''],
    ['dovrel-file:zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz', true, ''],
  ])('%s (in a project: %s) keeps %s', (address, inProject, kept) => {
    expect(keptAddress(address, inProject)).toBe(kept);
  });

  it('reads the file id and an image width', () => {
    expect(fileIdOf(`dovrel-file:${fileId}`)).toBe(fileId);
    expect(fileIdOf('https://x')).toBeNull();
    expect(imageWidth('320')).toBe(320);
    expect(imageWidth('wide')).toBeUndefined();
    expect(imageWidth(undefined)).toBeUndefined();
  });

  it.each([
    ['https://example.org', true],
    ['mailto:ada@example.org', true],
    ['', false],
    [`dovrel-file:${fileId}`, false],
    ['javascript:alert(1)', false],
  ])('clicking %s never navigates the page; opens a new window: %s', (address, opens) => {
    const open = vi.fn();
    const event = { preventDefault: vi.fn() };
    openUserLink(event, address, open);
    expect(event.preventDefault).toHaveBeenCalledOnce();
    if (opens) expect(open).toHaveBeenCalledWith(address, '_blank', 'noopener,noreferrer');
    else expect(open).not.toHaveBeenCalled();
  });
});
